#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures JumpyPad against a bare Qt window of the same kind (bench/bare_window.cpp) and prints,
# as Markdown, each ratio with its target: the median over ROUNDS rounds and its spread, the
# lowest and the highest round. A busy machine moves every figure; a round measures the programs
# compared one after the other, in an order that changes from round to round, so what the load
# does to one it does to the other, and the spread shows how far a ratio can be trusted.
#   ROUNDS (9); in each round, for each program: STARTS (7) warm starts to the first frame,
#   MEMORY_STARTS (3) readings of private memory after IDLE_MS (2000) of idle time, one start
#   whose pointer follows the keys (motion to repaint), and JUMP_REPETITIONS (3) of the jump
#   benchmark. The programs and the probes run on PIN_CPU (the last; "none" lets the scheduler
#   place them).
#   VARIANTS="NAME=BUILD_DIR ...": other builds of the program (BUILD_DIR/jumpypad and
#   BUILD_DIR/bench/jump_benchmark), measured in the same rounds; each is also compared with the
#   tree's own build, to tell what a change to the program does.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/ensure-packages.sh "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
rounds=${ROUNDS:-9}
starts=${STARTS:-7}
memory_starts=${MEMORY_STARTS:-3}
jump_repetitions=${JUMP_REPETITIONS:-3}
idle_ms=${IDLE_MS:-2000}
# Left to the scheduler, a start-up's time moves by a fifth with where its threads land.
pin_cpu=${PIN_CPU:-$(($(nproc --all) - 1))}
pinned=()
if [ "$pin_cpu" != none ]; then pinned=(taskset -c "$pin_cpu"); fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel 4 --target jumpypad jump_benchmark startup_probe motion_probe \
    bare_window >/dev/null

declare -A program jump
program[bare]=build/bench/bare_window
program[jumpypad]=build/jumpypad
jump[jumpypad]=build/bench/jump_benchmark
names=(jumpypad)
for variant in ${VARIANTS:-}; do
    name=${variant%%=*} dir=${variant#*=}
    if [ "$name" = "$variant" ] || [ ! -x "$dir/jumpypad" ] || [ ! -x "$dir/bench/jump_benchmark" ]; then
        echo "$0: VARIANTS: $variant is not NAME=BUILD_DIR with jumpypad and bench/jump_benchmark" >&2
        exit 2
    fi
    program[$name]=$dir/jumpypad
    jump[$name]=$dir/bench/jump_benchmark
    names+=("$name")
done

source bench/private_desktop.sh
export XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# The desktop's settings are its own: the user's could have switched accessibility on.
export XDG_CONFIG_HOME="$scratch/config"

# A desktop: an X server kept from resetting by a client that stays connected (so that what the
# first client caches on the root window stays there, as in a real session) and a session bus;
# "a11y" also has the accessibility bus, to read where the keys are.
declare -A desktop_env
start_desktop() {
    local name=$1
    start_x_server
    DISPLAY=":$x_display" xprop -root -spy >/dev/null 2>&1 &
    children+=($!)
    start_session_bus
    desktop_env[$name]="DISPLAY=:$x_display DBUS_SESSION_BUS_ADDRESS=$session_bus"
    if [ "$name" = a11y ]; then
        env ${desktop_env[$name]} /usr/libexec/at-spi-bus-launcher --launch-immediately \
            >/dev/null 2>&1 &
        children+=($!)
    fi
}
on() { local name=$1; shift; env ${desktop_env[$name]} "$@" 2>/dev/null; }
start_desktop plain
start_desktop a11y
sleep 1

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else if (NR) print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
field() { sed -n "s/.*\\b$1=\\([0-9.]*\\).*/\\1/p"; }
# A round's figure of one program for one measure: the median of its readings in that round.
record() { echo "$3" >>"$scratch/$1.$2.$round"; }

# The keys' places come from the accessibility tree; the bare window's one button amid others.
keys=$(on a11y bench/key_places.py "${program[jumpypad]}" |
    awk '$1 ~ /^([0-9]+|[-+*\/=.C])$/ { print $2 }' | tr '\n' ' ')
bare_button=$(on a11y bench/key_places.py "${program[bare]}" | awk '$1 == "5" { print $2 }')
if [ -z "$keys" ] || [ -z "$bare_button" ]; then
    echo "$0: the keys' places could not be read through the accessibility tree" >&2
    exit 1
fi

everyone=(bare "${names[@]}")
measure_round() {
    local n=${#everyone[@]} order=() i name line
    for i in $(seq 0 $((n - 1))); do order+=("${everyone[(i + round) % n]}"); done
    if ((round % 2)); then  # and backwards every other round: no program always follows another
        local reversed=()
        for ((i = n - 1; i >= 0; i--)); do reversed+=("${order[i]}"); done
        order=("${reversed[@]}")
    fi
    for _ in $(seq "$starts"); do
        for name in "${order[@]}"; do
            line=$(on plain "${pinned[@]}" build/bench/startup_probe "${program[$name]}")
            record frame "$name" "$(field ms <<<"$line")"
        done
    done
    for _ in $(seq "$memory_starts"); do
        for name in "${order[@]}"; do
            line=$(on plain build/bench/startup_probe --idle-ms "$idle_ms" "${program[$name]}")
            record memory "$name" "$(field anon_kb <<<"$line")"
        done
    done
    for name in "${order[@]}"; do
        if [ "$name" = bare ]; then
            line=$(on plain "${pinned[@]}" build/bench/motion_probe --hover "$bare_button" \
                --motions 120 --gap-ms 20 "${program[bare]}")
        else
            line=$(on plain "${pinned[@]}" build/bench/motion_probe --follow "$keys" --gap-ms 20 \
                "${program[$name]}")
        fi
        record motion "$name" "$(field latency_us <<<"$line")"
    done
    # Each jump benchmark holds its own bare button, repeated interleaved with the jump.
    for name in "${order[@]}"; do
        [ "$name" = bare ] && continue
        QT_QPA_PLATFORM=offscreen "${pinned[@]}" "${jump[$name]}" \
            --benchmark_repetitions="$jump_repetitions" --benchmark_enable_random_interleaving=true \
            --benchmark_format=csv 2>/dev/null >"$scratch/jump.csv"
        for benchmark in BM_Jump BM_BareButtonBaseline; do
            awk -F, -v n="\"$benchmark\"" '$1 == n { print $3 }' "$scratch/jump.csv" | median |
                while read -r value; do record "$benchmark" "$name" "$value"; done
        done
    done
}

# One warm-up start of each program, not counted.
for name in "${everyone[@]}"; do on plain build/bench/startup_probe "${program[$name]}" >/dev/null; done
for round in $(seq "$rounds"); do measure_round; done

# Prints "median (lowest–highest)" of the rounds' ratios of one program's figure to another's.
ratios() {  # measure, program, measure of the comparison, comparison program
    local round a b
    for round in $(seq "$rounds"); do
        a=$(median <"$scratch/$1.$2.$round")
        b=$(median <"$scratch/$3.$4.$round")
        awk -v a="$a" -v b="$b" 'BEGIN { if (b > 0) printf "%.4f\n", a / b }'
    done | sort -g | awk '{ v[NR] = $1 } END {
        m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%.3f (%.3f–%.3f)", m, v[1], v[NR] }'
}
figure() {  # measure, program: the median of all its readings
    cat "$scratch/$1.$2".* | median
}

qt=$(dpkg-query -W -f='${Version}\n' 'libqt6core6*' 2>/dev/null | grep -m 1 . || true)  # t64 on Debian 13
cpu=$(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -1)
cat <<EOF
### JumpyPad against a bare Qt window

$cpu, $(nproc --all) CPUs, Debian $(cat /etc/debian_version), Qt ${qt:-?}, Xvfb 1280x1024x24; load
average $(cut -d' ' -f1-3 /proc/loadavg) at the end. Each ratio: the median of $rounds rounds and,
in brackets, the lowest and the highest round.

| measure | target | program | program ÷ bare | program, median | bare, median |
| --- | --- | --- | --- | ---: | ---: |
EOF
row() {  # label, target, program, measure, comparison measure, comparison program, unit format
    printf "| %s | %s | %s | %s | $7 | $7 |\n" "$1" "$2" "$3" "$(ratios "$4" "$3" "$5" "$6")" \
        "$(figure "$4" "$3")" "$(figure "$5" "$6")"
}
for name in "${names[@]}"; do
    row "first frame, warm start, ms" "<= 1.10" "$name" frame frame bare "%.1f"
    row "private memory after ${idle_ms} ms idle, kB" "<= 1.10" "$name" memory memory bare "%.0f"
    row "motion to repaint, 20 ms apart, us (a key's jump; a button's hover)" "<= 1.10" "$name" \
        motion motion bare "%.0f"
    row "one jump handled and repainted, offscreen, us (a bare button moved)" "<= 1.20" "$name" \
        BM_Jump BM_BareButtonBaseline "$name" "%.1f"
done
if [ ${#names[@]} -gt 1 ]; then
    cat <<EOF

| measure | variant | variant ÷ jumpypad |
| --- | --- | --- |
EOF
    declare -A label=([frame]="first frame" [memory]="private memory" [motion]="motion to repaint"
        [BM_Jump]="one jump")
    for name in "${names[@]:1}"; do
        for measure in frame memory motion BM_Jump; do
            printf '| %s | %s | %s |\n' "${label[$measure]}" "$name" \
                "$(ratios "$measure" "$name" "$measure" jumpypad)"
        done
    done
fi
cat <<EOF

$starts warm starts of each program a round, from exec to its first frame that is not one uniform
colour (watched through XDamage); private memory: Anonymous in /proc/PID/smaps_rollup, $memory_starts
starts a round; motion to repaint: an XTest motion, then the first XDamage report, the pointer
following the keys as they jump (a bare button: on and off it, 120 motions), the median of one
start a round; one jump: bench/jump_benchmark on the offscreen platform, a mouse move to a key
until its repaint against a bare button moved twice per move, $jump_repetitions repetitions a
round interleaved at random$([ "$pin_cpu" != none ] && echo "; the programs and the probes on CPU $pin_cpu").
EOF
