#!/usr/bin/env bash
# Measures the processor time the X11 wallpaper takes while shown and while covered by a
# full-screen window, on a private Xvfb with openbox: the figures the README gives. A measurement,
# not a test: the figures depend on the machine and its load, which the output names.
#
# Usage: tools/measure_wallpaper_cpu.sh [PLAYER] [SECONDS] [DOCUMENT]
#   PLAYER    the player to measure (default build/lumoraplay)
#   SECONDS   how long each figure is measured over (default 10)
#   DOCUMENT  the scene to play (default the demo scene the player carries)
# Prints the share of one core the wallpaper used (user and system time from /proc) while shown
# and while covered, its frames drawn per second in each (from --verbose), the screen size and
# the load average. Needs Xvfb, openbox and xdotool (./test installs them).
set -euo pipefail

if [[ "${1:-}" == -h || "${1:-}" == --help ]]; then
    sed -n '2,/^set /p' "${BASH_SOURCE[0]}" | sed '$d; s/^# \{0,1\}//'
    exit 0
fi
player="$(readlink -f "${1:-build/lumoraplay}")"
seconds="${2:-10}"
document=()
[[ -n "${3:-}" ]] && document=("$3")
screen=1920x1080

work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Polls a command until it succeeds, for up to 30 s.
wait_for() {
    for _ in $(seq 300); do
        if "$@" >/dev/null 2>&1; then return 0; fi
        sleep 0.1
    done
    echo "measure_wallpaper_cpu: gave up waiting for: $*" >&2
    exit 1
}

# The processor time the process has used, in clock ticks (user and system time).
ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }

# The last frame count the wallpaper's --verbose gave.
frames() { { grep -o '^lumoraplay: [0-9]* frames' "$work/wallpaper.log" || true; } | tail -n 1 | awk '{print $2}'; }

# "PERCENT FRAMES_PER_SECOND" for the process over `seconds`.
measure() {
    local before_ticks before_frames
    before_ticks="$(ticks "$1")"
    before_frames="$(frames)"
    sleep "$seconds"
    awk -v t0="$before_ticks" -v t1="$(ticks "$1")" -v f0="${before_frames:-0}" -v f1="$(frames)" \
        -v hz="$(getconf CLK_TCK)" -v s="$seconds" \
        'BEGIN { printf "%.1f %.1f\n", 100 * (t1 - t0) / hz / s, (f1 - f0) / s }'
}

Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
pids+=($!)
wait_for grep -q . "$work/display"
export DISPLAY=":$(head -n 1 "$work/display")"
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
wait_for sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'

export SDL_AUDIODRIVER=dummy WAYLAND_DISPLAY=
"$player" wallpaper "${document[@]}" --silent --verbose 2>"$work/wallpaper.log" &
wallpaper=$!
pids+=("$wallpaper")
wait_for xdotool search --onlyvisible --name '^TessaraManager$'
sleep 3  # past start-up
read -r shown shown_fps < <(measure "$wallpaper")

"$player" --fullscreen --silent --no-dialog >/dev/null 2>&1 &
pids+=($!)
wait_for sh -c '[ "$(xdotool search --onlyvisible --name "^TessaraManager\$" | wc -l)" -ge 2 ]'
sleep 3  # the wallpaper notices it is covered
read -r covered covered_fps < <(measure "$wallpaper")

echo "wallpaper on one ${screen} monitor, $(nproc) cores, load average $(cut -d ' ' -f 1 /proc/loadavg)"
echo "shown:   ${shown} % of one core, ${shown_fps} frames a second (over ${seconds} s)"
echo "covered: ${covered} % of one core, ${covered_fps} frames a second (over ${seconds} s)"
