#!/usr/bin/env bash
# Measures what the X11 wallpaper costs at render scale 1 and 0.5: the processor time of the
# player AND of the X server (user and system time from /proc), on a private Xvfb with openbox
# (one 1920 x 1080 monitor), for each player given, the median of RUNS wallpapers started afresh.
# A measurement, not a test: the figures depend on the machine and its load, which the output
# names.
#
# Usage: tools/measure_render_scale_cpu.sh [SECONDS] [RUNS] [PLAYER...]
#   SECONDS  how long each run is measured over (default 10)
#   RUNS     wallpapers started for each figure (default 3)
#   PLAYER   the players to measure, one after the other in the same X server (default
#            build/lumoraplay)
# Prints, for each player and scale, the median share of one core the player, the X server and
# both took, and the frames a second drawn (from --verbose). Needs Xvfb, openbox and xprop.
# LUMORAPLAY_MEASURE_DOCUMENT names a scene to play in place of the demo scene.
set -euo pipefail

if [[ "${1:-}" == -h || "${1:-}" == --help ]]; then
    sed -n '2,/^set /p' "${BASH_SOURCE[0]}" | sed '$d; s/^# \{0,1\}//'
    exit 0
fi
seconds="${1:-10}"
runs="${2:-3}"
players=("${@:3}")
[[ ${#players[@]} -eq 0 ]] && players=(build/lumoraplay)
document=()
[[ -n "${LUMORAPLAY_MEASURE_DOCUMENT:-}" ]] && document=("$LUMORAPLAY_MEASURE_DOCUMENT")

source "$(dirname "${BASH_SOURCE[0]}")/measure_support.sh"

# The last frame count the wallpaper's --verbose gave.
frames() { { grep -o '^lumoraplay: [0-9]* frames' "$work/wallpaper.log" || true; } | tail -n 1 | awk '{print $2}'; }

# "PLAYER_PERCENT SERVER_PERCENT TOTAL_PERCENT FRAMES_PER_SECOND" for one wallpaper of player $1
# at render scale $2, measured over `seconds` past its start-up.
run() {
    local wallpaper player0 server0 frames0
    "$1" wallpaper "${document[@]}" --silent --verbose --render-scale "$2" 2>"$work/wallpaper.log" &
    wallpaper=$!
    pids+=("$wallpaper")
    wait_for grep -q 'frames drawn' "$work/wallpaper.log"
    sleep 3  # past start-up
    player0="$(ticks "$wallpaper")"
    server0="$(ticks "$x_server")"
    frames0="$(frames)"
    sleep "$seconds"
    awk -v p0="$player0" -v p1="$(ticks "$wallpaper")" -v x0="$server0" -v x1="$(ticks "$x_server")" \
        -v f0="${frames0:-0}" -v f1="$(frames)" -v hz="$(getconf CLK_TCK)" -v s="$seconds" \
        'BEGIN { p = 100 * (p1 - p0) / hz / s; x = 100 * (x1 - x0) / hz / s
                 printf "%.1f %.1f %.1f %.1f\n", p, x, p + x, (f1 - f0) / s }'
    kill "$wallpaper"
    wait "$wallpaper" 2>/dev/null || true
}

# The median of the numbers on standard input.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

start_x11
export SDL_AUDIODRIVER=dummy
echo "wallpaper on x11 (Xvfb), one ${screen} monitor, $(nproc) cores, load average $(cut -d ' ' -f 1 /proc/loadavg)"
echo "median of ${runs} runs of ${seconds} s each; % of one core"
for player in "${players[@]}"; do
    player="$(readlink -f "$player")"
    for scale in 1 0.5; do
        : >"$work/runs"
        for _ in $(seq "$runs"); do run "$player" "$scale" >>"$work/runs"; done
        figures=()
        for column in 1 2 3 4; do figures+=("$(cut -d ' ' -f "$column" "$work/runs" | median)"); done
        printf '%s, scale %s: player %s %%, X server %s %%, total %s %%, %s frames a second (runs: %s)\n' \
            "$player" "$scale" "${figures[@]}" "$(cut -d ' ' -f 3 "$work/runs" | paste -sd ' ')"
    done
done
