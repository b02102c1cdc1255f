#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every benchmark and prints each figure beside what it is compared with, measured in the
# same run: the jump against a bare Qt button, the core operations, and start-up time and memory
# against galculator and xcalc (installed for this only) on a private X server and session bus.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/ensure-packages.sh "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" galculator x11-apps
runs=${RUNS:-7}

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$(nproc)" --target jumpypad jump_benchmark core_benchmark startup_probe bare_window >/dev/null

echo "== One jump (offscreen; median of 5 repetitions)"
QT_QPA_PLATFORM=offscreen build/bench/jump_benchmark --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
    awk -F, '/_median"/ { gsub(/"/, "", $1); sub(/_median/, "", $1); t[$1] = $3 }
        END { printf "jump %.1f us, bare button %.1f us, ratio %.2f (target <= 1.20, jump < 25 us)\n",
              t["BM_Jump"], t["BM_BareButtonBaseline"], t["BM_Jump"] / t["BM_BareButtonBaseline"] }'

echo "== Core operations"
build/bench/core_benchmark --benchmark_format=console 2>/dev/null | grep '^BM_'

echo "== Start-up to the first painted frame, and resident memory then (median of $runs runs)"
children=()
cleanup() { for pid in "${children[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT
exec {display_fd}< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null)
children+=($!)
read -r number <&$display_fd
export DISPLAY=":$number"
exec {bus_fd}< <(dbus-daemon --session --nofork --print-address=1 2>/dev/null)
children+=($!)
read -r DBUS_SESSION_BUS_ADDRESS <&$bus_fd
export DBUS_SESSION_BUS_ADDRESS
/usr/libexec/at-spi-bus-launcher >/dev/null 2>&1 &
children+=($!)
sleep 0.5

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
declare -A ms rss
for program in build/jumpypad build/bench/bare_window galculator xcalc; do
    build/bench/startup_probe "$program" >/dev/null 2>&1 || true  # warm the file cache
    results=$(for _ in $(seq "$runs"); do build/bench/startup_probe "$program" 2>/dev/null; done)
    ms[$program]=$(sed -n 's/^ms=\([0-9.]*\).*/\1/p' <<<"$results" | median)
    rss[$program]=$(sed -n 's/.*rss_kb=\([0-9]*\).*/\1/p' <<<"$results" | median)
    printf '%-16s %7.1f ms %8d kB\n' "$(basename "$program")" "${ms[$program]}" "${rss[$program]}"
done
awk -v j="${ms[build/jumpypad]}" -v g="${ms[galculator]}" -v x="${ms[xcalc]}" \
    -v jr="${rss[build/jumpypad]}" -v gr="${rss[galculator]}" \
    -v b="${ms[build/bench/bare_window]}" -v br="${rss[build/bench/bare_window]}" 'BEGIN {
    printf "start-up: %.2f x galculator (target <= 0.50), %.2f x xcalc\n", j / g, j / x
    printf "memory:   %.2f x galculator (target <= 1.00)\n", jr / gr
    printf "a bare Qt window of the same kind: %.2f x galculator in time, %.2f x in memory\n",
           b / g, br / gr }'
