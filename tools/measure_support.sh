# What the measurement scripts share; sourced, not run. Gives `work`, a private folder removed at
# exit; `pids`, the processes to end at exit (each script adds what it starts); `wait_for`;
# `ticks`; and `start_x11`.

work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# wait_for COMMAND...: runs COMMAND every 0.1 s until it succeeds; after `wait_tries` tries
# (default 300: 30 s) the script gives up.
wait_for() {
    for _ in $(seq "${wait_tries:-300}"); do
        if "$@" >/dev/null 2>&1; then return 0; fi
        sleep 0.1
    done
    echo "${0##*/}: gave up waiting for: $*" >&2
    exit 1
}

# The processor time the process has used, in clock ticks (user and system time).
ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }

# A private X server (Xvfb, one 1920 x 1080 monitor, its process `x_server`) with openbox, named
# by DISPLAY.
start_x11() {
    screen=1920x1080
    Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
    x_server=$!
    pids+=("$x_server")
    wait_for grep -q . "$work/display"
    export DISPLAY=":$(head -n 1 "$work/display")" WAYLAND_DISPLAY=
    openbox --sm-disable >/dev/null 2>&1 &
    pids+=($!)
    wait_for sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
}
