#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs each X-client benchmark once, briefly, on a private desktop, so that none of them rots:
# the start-up probe on the program and on the bare window, the key places read through the
# accessibility tree, and the motion probe on a key and on a bare button.
# Usage: smoke.sh STARTUP_PROBE MOTION_PROBE JUMPYPAD BARE_WINDOW
set -euo pipefail
startup_probe=$1 motion_probe=$2 jumpypad=$3 bare=$4
here=$(dirname "$0")
if ! command -v Xvfb >/dev/null; then
    echo "no X server for the benchmark smoke run"
    exit 0
fi
source "$here/private_desktop.sh"
export XDG_RUNTIME_DIR="$scratch"
if ! start_x_server; then
    echo "FAIL: Xvfb did not start"
    exit 1
fi
export DISPLAY=":$x_display"
start_session_bus
export DBUS_SESSION_BUS_ADDRESS=$session_bus
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
children+=($!)

expect() {  # what, pattern, output
    if ! grep -Eq "$2" <<<"$3"; then
        echo "FAIL: $1 printed: $3"
        cat "$scratch/errors"
        exit 1
    fi
    echo "$1: $3"
}
for program in "$jumpypad" "$bare"; do
    expect "startup_probe $(basename "$program")" '^ms=[0-9.]+ cpu_ms=[0-9.]+ rss_kb=[1-9][0-9]* anon_kb=[1-9][0-9]*$' \
        "$("$startup_probe" --idle-ms 100 "$program" 2>"$scratch/errors")"
done
keys=$("$here/key_places.py" "$jumpypad" | awk '$1 ~ /^[0-9]$/ { print $2 }' | head -3 | tr '\n' ' ')
button=$("$here/key_places.py" "$bare" | awk '$1 == "5" { print $2 }')
expect "key places" '^([0-9]+,[0-9]+,[0-9]+,[0-9]+ ){3}$' "$keys"
expect "motion_probe on keys" '^motions=[1-9][0-9]* latency_us=[1-9]' \
    "$("$motion_probe" --follow "$keys" --per-key 2 --gap-ms 5 "$jumpypad" 2>"$scratch/errors")"
expect "motion_probe on a button" '^motions=4 latency_us=[1-9]' \
    "$("$motion_probe" --hover "$button" --motions 4 --gap-ms 5 "$bare" 2>"$scratch/errors")"
