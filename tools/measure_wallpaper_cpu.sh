#!/usr/bin/env bash
# Measures the processor time the wallpaper takes while shown and while covered by a full-screen
# window, on a private desktop: Xvfb with openbox (x11, one 1920 x 1080 monitor), then with the
# picom compositor started as well (covered and shown again), or sway on its headless backend
# (wayland, one 1280 x 720 output); then, with python3-dbusmock playing UPower, logind and another
# media player on private buses, on battery, locked and while the other player plays, and on
# battery again under `--on-battery reduce` (fewer frames at a smaller render scale): the figures
# the README gives. A
# measurement, not a test: the figures depend on the machine and its load, which the output names.
#
# Usage: tools/measure_wallpaper_cpu.sh [x11|wayland] [PLAYER] [SECONDS] [DOCUMENT]
#   x11|wayland  the desktop (default x11)
#   PLAYER       the player to measure (default build/lumoraplay)
#   SECONDS      how long each figure is measured over (default 10)
#   DOCUMENT     the scene to play (default the demo scene the player carries)
# Prints the share of one core the wallpaper used (user and system time from /proc) while shown
# and while covered, its frames drawn per second in each (from --verbose), the screen size and
# the load average. LUMORAPLAY_WAYLAND_PRESENT=shm measures the shared-memory path on Wayland.
# Needs Xvfb, openbox, picom and xdotool, or sway, and dbus-daemon, python3-dbusmock and gdbus
# (./test installs them); run as root, sway runs as the
# user lumoraplay-test, which the Wayland tests create.
set -euo pipefail

if [[ "${1:-}" == -h || "${1:-}" == --help ]]; then
    sed -n '2,/^set /p' "${BASH_SOURCE[0]}" | sed '$d; s/^# \{0,1\}//'
    exit 0
fi
desktop="${1:-x11}"
player="$(readlink -f "${2:-build/lumoraplay}")"
seconds="${3:-10}"
document=()
[[ -n "${4:-}" ]] && document=("$4")

source "$(dirname "${BASH_SOURCE[0]}")/measure_support.sh"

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

# sway refuses to run as root: then it runs as lumoraplay-test, which owns its runtime directory.
start_wayland() {
    screen=1280x720
    local runtime="$work/runtime" as_user=()
    chmod o+x "$work"  # for the compositor's user to reach its runtime directory
    mkdir -m 700 "$runtime"
    if [[ "$(id -u)" == 0 ]]; then
        id lumoraplay-test >/dev/null 2>&1 || useradd --system --no-create-home lumoraplay-test
        chown lumoraplay-test "$runtime"
        as_user=(runuser -u lumoraplay-test --)
    fi
    printf 'xwayland disable\noutput * resolution %s\ndefault_border none\n' "$screen" >"$runtime/sway.config"
    "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$runtime" XDG_RUNTIME_DIR="$runtime" WLR_BACKENDS=headless \
        WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 sway --config "$runtime/sway.config" >"$work/sway.log" 2>&1 &
    pids+=($!)
    wait_for sh -c "ls '$runtime' | grep -q '^sway-ipc'"
    export XDG_RUNTIME_DIR="$runtime" DISPLAY=
    WAYLAND_DISPLAY="$(ls -d "$runtime"/wayland-[0-9]* | grep -v lock | head -n 1)"
    SWAYSOCK="$(ls -d "$runtime"/sway-ipc.* | head -n 1)"
    export WAYLAND_DISPLAY SWAYSOCK
}

# Covers the screen with a full-screen player window.
cover() {
    "$player" --fullscreen --silent --no-dialog --window 320x240 >/dev/null 2>&1 &
    cover_pid=$!
    pids+=("$cover_pid")
    if [[ "$desktop" == wayland ]]; then
        wait_for swaymsg '[title="TessaraManager"] fullscreen enable'
    else
        wait_for sh -c '[ "$(xdotool search --onlyvisible --name "^TessaraManager\$" | wc -l)" -ge 2 ]'
    fi
}

# A private bus at an address written to "$work/$1.address".
start_bus() {
    dbus-daemon --session --nofork --print-address >"$work/$1.address" 2>/dev/null &
    pids+=($!)
    wait_for grep -q . "$work/$1.address"
    head -n 1 "$work/$1.address"
}

# A dbusmock service on bus $1 that owns the name $2; the rest are dbusmock's arguments.
start_mock() {
    local bus="$1" name="$2"
    shift 2
    DBUS_SESSION_BUS_ADDRESS="$bus" setsid /usr/bin/python3 -m dbusmock --session --logfile /dev/null "$@" >/dev/null 2>&1 &
    pids+=($!)
    wait_for sh -c "gdbus call --address '$bus' -d org.freedesktop.DBus -o /org/freedesktop/DBus \
        -m org.freedesktop.DBus.NameHasOwner '$name' | grep -q true"
}

# Calls a dbusmock method: BUS NAME OBJECT METHOD ARGUMENTS...
mock_call() {
    local bus="$1" name="$2" object="$3" method="$4"
    shift 4
    gdbus call --address "$bus" -d "$name" -o "$object" -m "org.freedesktop.DBus.Mock.$method" "$@" >/dev/null
}

# UPower, logind (with the session c1) and another media player, stopped.
start_services() {
    system_bus="$(start_bus system)"
    session_bus="$(start_bus session)"
    start_mock "$system_bus" org.freedesktop.UPower --template upower
    start_mock "$system_bus" org.freedesktop.login1 --template logind
    mock_call "$system_bus" org.freedesktop.login1 /org/freedesktop/login1 AddSession c1 seat0 'uint32 1000' user true
    start_mock "$session_bus" org.mpris.MediaPlayer2.other org.mpris.MediaPlayer2.other /org/mpris/MediaPlayer2 \
        org.mpris.MediaPlayer2.Player
    mock_call "$session_bus" org.mpris.MediaPlayer2.other /org/mpris/MediaPlayer2 AddProperty \
        org.mpris.MediaPlayer2.Player PlaybackStatus "<'Stopped'>"
    export DBUS_SYSTEM_BUS_ADDRESS="$system_bus" DBUS_SESSION_BUS_ADDRESS="$session_bus" XDG_SESSION_ID=c1
}

# Sets a property of a mocked service: BUS NAME OBJECT INTERFACE PROPERTY VALUE.
set_property() { mock_call "$1" "$2" "$3" UpdateProperties "$4" "{'$5': <$6>}"; }

case "$desktop" in
    x11) start_x11 ;;
    wayland) start_wayland ;;
    *) echo "measure_wallpaper_cpu: the desktop is x11 or wayland, not $desktop" >&2; exit 2 ;;
esac
start_services
export SDL_AUDIODRIVER=dummy
"$player" wallpaper "${document[@]}" --silent --verbose 2>"$work/wallpaper.log" &
wallpaper=$!
pids+=("$wallpaper")
wait_for grep -q 'frames drawn' "$work/wallpaper.log"
sleep 3  # past start-up
read -r shown shown_fps < <(measure "$wallpaper")

cover
sleep 3  # the wallpaper notices it is covered
read -r covered covered_fps < <(measure "$wallpaper")

# On X11 a compositor comes too: the wallpaper must still see that it is covered, and draw again
# once the cover goes.
if [[ "$desktop" == x11 ]]; then
    picom --config /dev/null --backend xrender >/dev/null 2>&1 &
    pids+=($!)
    wait_for xdotool search --classname '^picom$'
    sleep 3
    read -r composited composited_fps < <(measure "$wallpaper")
    kill "$cover_pid"
    sleep 3
    read -r composited_shown composited_shown_fps < <(measure "$wallpaper")
fi

[[ "$desktop" == wayland ]] && kill "$cover_pid"
sleep 2
upower=("$system_bus" org.freedesktop.UPower /org/freedesktop/UPower org.freedesktop.UPower OnBattery)
set_property "${upower[@]}" true
sleep 2
read -r battery battery_fps < <(measure "$wallpaper")
set_property "${upower[@]}" false
session=("$system_bus" org.freedesktop.login1 /org/freedesktop/login1/session/c1 org.freedesktop.login1.Session LockedHint)
set_property "${session[@]}" true
sleep 2
read -r locked locked_fps < <(measure "$wallpaper")
set_property "${session[@]}" false
other=("$session_bus" org.mpris.MediaPlayer2.other /org/mpris/MediaPlayer2 org.mpris.MediaPlayer2.Player PlaybackStatus)
set_property "${other[@]}" "'Playing'"
sleep 2
read -r other_playing other_playing_fps < <(measure "$wallpaper")
set_property "${other[@]}" "'Stopped'"

# On battery with the rule that draws lighter instead of pausing: a wallpaper started afresh.
set_property "${upower[@]}" false
kill "$wallpaper"
wait "$wallpaper" 2>/dev/null || true
"$player" wallpaper "${document[@]}" --silent --verbose --on-battery reduce 2>"$work/wallpaper.log" &
wallpaper=$!
pids+=("$wallpaper")
wait_for grep -q 'frames drawn' "$work/wallpaper.log"
set_property "${upower[@]}" true
wait_for grep -q 'drawing lighter' "$work/wallpaper.log"
sleep 3
read -r reduced reduced_fps < <(measure "$wallpaper")

echo "wallpaper on $desktop, one ${screen} monitor, $(nproc) cores, load average $(cut -d ' ' -f 1 /proc/loadavg)"
echo "shown:   ${shown} % of one core, ${shown_fps} frames a second (over ${seconds} s)"
echo "covered: ${covered} % of one core, ${covered_fps} frames a second (over ${seconds} s)"
if [[ "$desktop" == x11 ]]; then
    echo "covered, composited: ${composited} % of one core, ${composited_fps} frames a second (over ${seconds} s)"
    echo "shown, composited:   ${composited_shown} % of one core, ${composited_shown_fps} frames a second (over ${seconds} s)"
fi
echo "on battery: ${battery} % of one core, ${battery_fps} frames a second (over ${seconds} s)"
echo "locked:     ${locked} % of one core, ${locked_fps} frames a second (over ${seconds} s)"
echo "another player playing: ${other_playing} % of one core, ${other_playing_fps} frames a second (over ${seconds} s)"
echo "on battery, reduce: ${reduced} % of one core, ${reduced_fps} frames a second (over ${seconds} s)"
