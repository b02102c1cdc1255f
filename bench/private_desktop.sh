# SPDX-License-Identifier: MIT
# Sourced by the benchmark scripts: a scratch folder and the processes they start, both gone at
# exit, and the pieces of a private desktop.
children=()
scratch=$(mktemp -d)
cleanup() {
    for pid in "${children[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$scratch"
}
trap cleanup EXIT

# Starts an X server and sets x_display to its number. Servers starting side by side can race for
# a display number, and the one that loses may name it and go: try again until a client connects.
start_x_server() {
    local fd attempt
    for attempt in 1 2 3; do
        exec {fd}< <(exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null)
        children+=($!)
        x_display=
        read -r x_display <&$fd || true
        if [ -n "$x_display" ] && DISPLAY=":$x_display" xprop -root >/dev/null 2>&1; then
            return 0
        fi
    done
    x_display=
    return 1
}

# Starts a session bus and sets session_bus to its address.
start_session_bus() {
    local fd
    exec {fd}< <(exec dbus-daemon --session --nofork --print-address=1 2>/dev/null)
    children+=($!)
    read -r session_bus <&$fd
}
