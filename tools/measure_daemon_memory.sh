#!/usr/bin/env bash
# Measures the desktop daemon's memory on a private X server (Xvfb, 1920 x 1080, split into two
# RandR monitors of 960 x 1080): its resident set (VmRSS from /proc) with a document on one
# monitor, with the same document on both and with a different one on each (a copy of it), and
# with a playlist on one monitor after its 10th and its 200th document change. A measurement, not
# a test: the figures depend on the machine, the driver and the document.
#
# Usage: tools/measure_daemon_memory.sh [PLAYER] [DOCUMENT] [SWITCHES]
#   PLAYER    the player to measure (default build/lumoraplay)
#   DOCUMENT  the scene to play (default build/demo.scene)
#   SWITCHES  the document changes of the second figure (default 200; one a second)
# Prints the two resident sets and their ratio (the aim: at most 1.25), the one with different
# documents and its ratio to one monitor's, and the two after the playlist's changes and their
# ratio (the aim: within 10 %). Needs Xvfb and xrandr.
set -euo pipefail

if [[ "${1:-}" == -h || "${1:-}" == --help ]]; then
    sed -n '2,/^set /p' "${BASH_SOURCE[0]}" | sed '$d; s/^# \{0,1\}//'
    exit 0
fi
player="$(readlink -f "${1:-build/lumoraplay}")"
document="$(readlink -f "${2:-build/demo.scene}")"
switches="${3:-200}"

wait_tries=600  # a document loads within a minute
source "$(dirname "${BASH_SOURCE[0]}")/measure_support.sh"

display=":$((200 + RANDOM % 400))"
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp -noreset >/dev/null 2>&1 &
pids+=($!)
export DISPLAY="$display" XDG_RUNTIME_DIR="$work" SDL_AUDIODRIVER=dummy
unset WAYLAND_DISPLAY
wait_for xrandr --query
xrandr --setmonitor left 960/254x1080/286+0+0 screen >/dev/null
xrandr --setmonitor right 960/254x1080/286+960+0 none >/dev/null

rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }
shows() { grep -c ' shows ' "$work/daemon.log" || true; }
shown_at_least() { [[ "$(shows)" -ge "$1" ]]; }

# Starts the daemon on the config text given, waits for it to settle, and sets `daemon`.
start_daemon() {
    printf '%s\n' "$1" >"$work/config.toml"
    "$player" daemon --verbose --config "$work/config.toml" 2>"$work/daemon.log" &
    daemon=$!
    pids+=("$daemon")
    wait_for grep -q ' frames drawn in ' "$work/daemon.log"
    sleep 5
}

stop_daemon() {
    kill "$daemon"
    wait "$daemon" 2>/dev/null || true
}

start_daemon "silent = true
[output.left]
scene = \"$document\""
one="$(rss_kib "$daemon")"
stop_daemon

start_daemon "silent = true
[output.\"*\"]
scene = \"$document\""
two="$(rss_kib "$daemon")"
stop_daemon

# A copy under another name is another document: nothing is shared but the library.
cp "$document" "$work/other.scene"
start_daemon "silent = true
[output.left]
scene = \"$document\"
[output.right]
scene = \"$work/other.scene\""
different="$(rss_kib "$daemon")"
stop_daemon

cp "$document" "$work/a.scene"
cp "$document" "$work/b.scene"
start_daemon "silent = true
[playlist.two]
items = [\"$work/a.scene\", \"$work/b.scene\"]
interval = \"1s\"
transition = 0
[output.left]
playlist = \"two\""
wait_for shown_at_least 10
after_ten="$(rss_kib "$daemon")"
for _ in $(seq $((switches * 20))); do
    shown_at_least "$switches" && break
    sleep 0.1
done
after_all="$(rss_kib "$daemon")"
changes="$(shows)"
stop_daemon

echo "document: $document"
awk -v a="$one" -v b="$two" 'BEGIN { printf "resident set, one monitor: %.1f MiB; two monitors: %.1f MiB; ratio %.2f\n", a / 1024, b / 1024, b / a }'
awk -v a="$one" -v b="$different" 'BEGIN { printf "resident set, two monitors with different documents: %.1f MiB; ratio to one monitor %.2f\n", b / 1024, b / a }'
awk -v a="$after_ten" -v b="$after_all" -v n="$changes" 'BEGIN { printf "resident set after 10 document changes: %.1f MiB; after %d: %.1f MiB; ratio %.2f\n", a / 1024, n, b / 1024, b / a }'
