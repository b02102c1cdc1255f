#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every benchmark and prints, as Markdown, each figure beside what it is compared with,
# measured in the same run: JumpyPad against a bare Qt window of the same kind (memory, start-up)
# and its keys against a bare Qt button (motion to repaint, CPU per motion), with galculator and
# xcalc (installed for this only) as peers. Everything runs on private X servers and session buses;
# the runs of the programs compared are interleaved, and each figure is a median.
#   RUNS (31) warm start-ups, COLD_RUNS (5) cold ones, MEMORY_RUNS (15) memory readings after
#   IDLE_MS (2000) of idle time, MOTION_RUNS (9) program starts per motion figure; the start-ups
#   and the motion runs on one CPU, PIN_CPU (the last; "none" lets the scheduler place them).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/ensure-packages.sh "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" galculator x11-apps
runs=${RUNS:-31}
cold_runs=${COLD_RUNS:-5}
memory_runs=${MEMORY_RUNS:-15}
motion_runs=${MOTION_RUNS:-9}
idle_ms=${IDLE_MS:-2000}
# A start's RSS moves by about 100 kB with which pages of the shared libraries the kernel maps
# around the ones touched; the median of 5 moved by 40 kB from run to run.
# Left to the scheduler, a start-up's time moved by 20 % from run to run with where its threads
# landed; on one CPU it moves by about 3 %. A start's median motion to repaint moved by 15 %, on
# one CPU (the probe waits while the program works) by 10 %.
pin_cpu=${PIN_CPU:-$(($(nproc) - 1))}
pinned=()
if [ "$pin_cpu" != none ]; then pinned=(taskset -c "$pin_cpu"); fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel 4 --target jumpypad jump_benchmark core_benchmark startup_probe \
    motion_probe bare_window >/dev/null
jumpypad=build/jumpypad
bare=build/bench/bare_window

source bench/private_desktop.sh
export XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# The desktop's settings are its own: the user's could have switched accessibility on.
export XDG_CONFIG_HOME="$scratch/config"

# A desktop: an X server kept from resetting by a client that stays connected (so that what the
# first GTK client caches on the root window stays there, as in a real session), a session bus,
# and, for "a11y", the accessibility bus that GNOME and KDE sessions start.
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
# "a11y-on": the accessibility desktop with Qt's accessibility switched on, as when a screen
# reader runs (or the desktop's toolkit-accessibility setting is on).
on_mode() {
    local mode=$1; shift
    if [ "$mode" = a11y-on ]; then on a11y env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@"; else on "$mode" "$@"; fi
}
start_desktop plain
start_desktop a11y
sleep 1

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print 0 }'; }
field() { sed -n "s/.*\\b$1=\\([0-9.]*\\).*/\\1/p"; }
declare -A result

# Memory after an idle time, and warm start-up of the peers, in the desktop without an
# accessibility bus; one warm-up start of each program first.
programs=("$jumpypad" "$bare" galculator xcalc)
for program in "${programs[@]}"; do on plain build/bench/startup_probe "$program" >/dev/null || true; done
for _ in $(seq "$memory_runs"); do
    for program in "${programs[@]}"; do
        on plain build/bench/startup_probe --idle-ms "$idle_ms" "$program" >>"$scratch/memory.$(basename "$program")"
    done
done
for program in "${programs[@]}"; do
    name=$(basename "$program")
    for key in rss_kb anon_kb ms; do
        result[$name.$key]=$(field "$key" <"$scratch/memory.$name" | median)
    done
done

# Start-up to the first painted frame, warm and cold, with and without an accessibility bus; each
# round starts both programs on both desktops.
can_drop_caches=0
if [ "$cold_runs" -gt 0 ] && [ "$(id -u)" -eq 0 ] && sync &&
    echo 3 2>/dev/null >/proc/sys/vm/drop_caches; then
    can_drop_caches=1
fi
modes=(plain a11y a11y-on)
start_each() {  # kind (warm or cold), round: one start of each program on each desktop
    local order=("$jumpypad" "$bare")
    if (($2 % 2)); then order=("$bare" "$jumpypad"); fi  # neither program always goes first
    for desktop in "${modes[@]}"; do
        for program in "${order[@]}"; do
            if [ "$1" = cold ]; then
                sync
                echo 3 >/proc/sys/vm/drop_caches
            fi
            on_mode "$desktop" "${pinned[@]}" build/bench/startup_probe "$program" \
                >>"$scratch/$1.$desktop.$(basename "$program")"
        done
    done
}
start_each warm 0  # the warm-up round, not counted
rm -f "$scratch"/warm.*
for round in $(seq "$runs"); do start_each warm "$round"; done
if [ "$can_drop_caches" -eq 1 ]; then
    for round in $(seq "$cold_runs"); do start_each cold "$round"; done
fi
for desktop in "${modes[@]}"; do
    for name in jumpypad bare_window; do
        result[warm.$desktop.$name]=$(field ms <"$scratch/warm.$desktop.$name" | median)
        result[warm_cpu.$desktop.$name]=$(field cpu_ms <"$scratch/warm.$desktop.$name" | median)
        if [ "$can_drop_caches" -eq 1 ]; then
            result[cold.$desktop.$name]=$(field ms <"$scratch/cold.$desktop.$name" | median)
        fi
    done
done

# Motion to repaint: the keys' places come from the accessibility tree; the probes then run in
# the desktop without an accessibility bus. Idle: 20 ms between motions; flood: none.
places() { on a11y bench/key_places.py "$1" | awk '$1 ~ /^([0-9]+|[-+*\/=.C])$/ { print $2 }'; }
keys=$(places "$jumpypad" | tr '\n' ' ')
bare_button=$(on a11y bench/key_places.py "$bare" | awk '$1 == "5" { print $2 }')  # amid neighbours
for _ in $(seq "$motion_runs"); do
    for gap in 20 0; do
        on plain "${pinned[@]}" build/bench/motion_probe --follow "$keys" --gap-ms "$gap" "$jumpypad" \
            >>"$scratch/motion.$gap.jumpypad"
        on plain "${pinned[@]}" build/bench/motion_probe --hover "$bare_button" --motions 120 \
            --gap-ms "$gap" "$bare" >>"$scratch/motion.$gap.bare_window"
    done
done
for gap in 20 0; do
    for name in jumpypad bare_window; do
        for key in latency_us cpu_us motions; do
            result[motion.$gap.$name.$key]=$(field "$key" <"$scratch/motion.$gap.$name" | median)
        done
    done
done

# One jump, offscreen, against the same repaint of a bare button: their repetitions interleaved,
# on the same CPU as the rest.
QT_QPA_PLATFORM=offscreen "${pinned[@]}" build/bench/jump_benchmark --benchmark_repetitions=9 \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_format=csv 2>/dev/null >"$scratch/jump.csv"
for name in BM_Jump BM_BareButtonBaseline; do
    result[$name]=$(awk -F, -v n="\"${name}_median\"" '$1 == n { print $3 }' "$scratch/jump.csv")
done

row() {  # label, unit format, program figure, comparison figure, target
    awk -v l="$1" -v f="$2" -v a="$3" -v b="$4" -v t="$5" 'BEGIN {
        printf "| %s | " f " | " f " | %.3f | %s |\n", l, a, b, (b > 0 ? a / b : 0), t }'
}
# Debian 13 renamed the library's package libqt6core6t64 (64-bit time_t).
qt=$(dpkg-query -W -f='${Version}\n' 'libqt6core6*' 2>/dev/null | head -n 1)
qt=${qt:-?}
cpu=$(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -1)
cat <<EOF
### Figures of $(date -u '+%Y-%m-%d %H:%M') UTC

Machine: $cpu, $(nproc) CPUs, Linux $(uname -r), Debian $(cat /etc/debian_version), Qt $qt,
Xvfb 1280x1024x24; load average $(cut -d' ' -f1-3 /proc/loadavg) at the end (the machine may be
shared: the runs compared are interleaved and each figure is a median).

| measure | JumpyPad | bare Qt | ratio | target |
| --- | ---: | ---: | ---: | --- |
EOF
row "resident memory (RSS) after ${idle_ms} ms idle, kB" "%d" "${result[jumpypad.rss_kb]}" "${result[bare_window.rss_kb]}" ""
row "private anonymous memory then, kB" "%d" "${result[jumpypad.anon_kb]}" "${result[bare_window.anon_kb]}" "<= 1.05"
bus_name() {
    case $1 in
        plain) echo "no accessibility bus" ;;
        a11y) echo "accessibility bus, no screen reader" ;;
        a11y-on) echo "accessibility bus, accessibility on" ;;
    esac
}
for desktop in "${modes[@]}"; do
    row "start-up to first frame, warm, $(bus_name "$desktop"), ms ($runs runs)" "%.1f" \
        "${result[warm.$desktop.jumpypad]}" "${result[warm.$desktop.bare_window]}" \
        "$([ "$desktop" = plain ] && echo "<= 1.08")"
    row "CPU time until then, ms" "%.1f" \
        "${result[warm_cpu.$desktop.jumpypad]}" "${result[warm_cpu.$desktop.bare_window]}" ""
done
if [ "$can_drop_caches" -eq 1 ]; then
    for desktop in "${modes[@]}"; do
        row "start-up to first frame, cold, $(bus_name "$desktop"), ms ($cold_runs runs)" "%.1f" \
            "${result[cold.$desktop.jumpypad]}" "${result[cold.$desktop.bare_window]}" ""
    done
fi
row "motion to repaint, 20 ms apart, us (key jump vs. button hover)" "%d" \
    "${result[motion.20.jumpypad.latency_us]}" "${result[motion.20.bare_window.latency_us]}" "<= 1.05"
row "motion to repaint in a flood, us" "%d" \
    "${result[motion.0.jumpypad.latency_us]}" "${result[motion.0.bare_window.latency_us]}" ""
row "CPU time per motion in a flood, us" "%.0f" \
    "${result[motion.0.jumpypad.cpu_us]}" "${result[motion.0.bare_window.cpu_us]}" ""
row "one jump handled and repainted, offscreen, us" "%.1f" \
    "${result[BM_Jump]}" "${result[BM_BareButtonBaseline]}" "<= 1.20"
cat <<EOF

| peer (no accessibility bus) | RSS, kB | private anonymous, kB | warm start-up, ms |
| --- | ---: | ---: | ---: |
EOF
for name in jumpypad bare_window galculator xcalc; do
    printf '| %s | %d | %d | %.1f |\n' "$name" "${result[$name.rss_kb]}" "${result[$name.anon_kb]}" \
        "${result[$name.ms]}"
done
cat <<EOF

- Memory: read from /proc/PID/smaps_rollup (Rss, Anonymous) after the window has been idle for
  ${idle_ms} ms; median of $memory_runs interleaved starts. galculator's state is pinned: an X
  client stays connected all along, so the server never resets and keeps the GL visual answer that
  the first GTK client caches on the root window, and one warm-up start of each program comes
  before the measured ones.
- Start-up: from exec to the first frame that is not one uniform colour, watched through XDamage;
  each round starts the two programs in turn, the first of them alternating, $(if [ "$pin_cpu" != none ]; then
    echo "each run held to CPU $pin_cpu (taskset)."
else
    echo "wherever the scheduler puts them."
fi)
  Warm: the file cache already holds the programs (CPU time: all the program's threads). Cold: $(if [ "$can_drop_caches" -eq 1 ]; then
    echo "the page cache is dropped (echo 3 > /proc/sys/vm/drop_caches) before each start."
else
    echo "not measured (COLD_RUNS=0, or not root: dropping the page cache needs root)."
fi)
  "Accessibility bus": at-spi-bus-launcher runs in the session, as in GNOME and KDE, with the
  desktop's default settings (no screen reader, so Qt only asks whether one is on); "accessibility
  on": the same with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, so Qt connects to the accessibility bus
  and registers the program as it does when a screen reader runs.
- Motion to repaint: an XTest motion, then the first XDamage report on the program's window. The
  key's motions follow the key to where its repaint shows it landed ($(echo "${result[motion.20.jumpypad.motions]}" | cut -d. -f1) motions over its
  17 keys per start), each making a jump; the bare button's go on and off it ($(echo "${result[motion.20.bare_window.motions]}" | cut -d. -f1) per start).
  In the flood each motion is sent as soon as the previous repaint has arrived (so every motion
  is a jump and a repaint); CPU time is that of all the program's threads. Median over
  $motion_runs starts of each start's median, $(if [ "$pin_cpu" != none ]; then
    echo "the probe and the program held to CPU $pin_cpu."
else
    echo "wherever the scheduler puts them."
fi)
- One jump: bench/jump_benchmark on the offscreen platform, a mouse move sent to a key until its
  repaint, against a bare QPushButton moved twice per move; median of 9 repetitions of each,
  interleaved at random$([ "$pin_cpu" != none ] && echo ", on CPU $pin_cpu").
EOF
