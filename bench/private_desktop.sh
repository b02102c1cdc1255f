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

# Whether process $1 listens on X display $2: a client that connects there reaches that server.
listens_on() {
    local inode
    for inode in $(awk -v name="/tmp/.X11-unix/X$2" '$8 == name || $8 == "@" name { print $7 }' \
            /proc/net/unix); do
        if find "/proc/$1/fd" -lname "socket:\[$inode\]" 2>/dev/null | grep -q .; then
            return 0
        fi
    done
    return 1
}

# Starts an X server and sets x_display to its number. Servers starting side by side (this
# machine's other tests' too) can race for a display number, and the one that loses may name it
# and go, leaving the display to a server that another test may end at any time: try again until
# a client connects to this very server.
start_x_server() {
    local fd attempt server
    for attempt in 1 2 3; do
        exec {fd}< <(exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null)
        server=$!
        children+=($server)
        x_display=
        read -r x_display <&$fd || true
        if [ -n "$x_display" ] && DISPLAY=":$x_display" xprop -root >/dev/null 2>&1 &&
                listens_on "$server" "$x_display"; then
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
