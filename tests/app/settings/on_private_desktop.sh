#!/bin/sh
# Runs a program on a desktop of its own: Xvfb (1280 x 720, split into the RandR monitors "left"
# and "right") with openbox, and a private session bus; all are stopped when it ends.
#   on_private_desktop.sh PROGRAM [ARGUMENT...]
set -eu

fifo_dir=$(mktemp -d)
cleanup() {
    [ -n "${openbox_pid:-}" ] && kill "$openbox_pid" 2>/dev/null || true
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$fifo_dir"
}
trap cleanup EXIT INT TERM

# Xvfb writes its display number to the pipe once it is ready.
mkfifo "$fifo_dir/display"
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -noreset 3>"$fifo_dir/display" >/dev/null 2>&1 &
xvfb_pid=$!
read -r number <"$fifo_dir/display"
export DISPLAY=":$number"
unset WAYLAND_DISPLAY
openbox >/dev/null 2>&1 &
openbox_pid=$!
xrandr --setmonitor left 640/169x720/127+0+0 screen >/dev/null
xrandr --setmonitor right 640/169x720/127+640+0 none >/dev/null

export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy
status=0
dbus-run-session -- "$@" || status=$?
exit "$status"
