#!/usr/bin/env bash
# Measures the processor time the Plasma wallpaper plugin costs: on a private KDE Plasma desktop
# (KWin on its virtual backend, one 1280 x 800 output, the activity manager and plasmashell, on a
# session bus of their own, in a private home), with the plugin's package installed by
# kpackagetool5 and chosen as the wallpaper, the share of one core that plasmashell, KWin and the
# renderer (`lumoraplay frames`) each use at a given frame rate, against plasmashell and KWin
# with Plasma's own picture wallpaper. A measurement, not a test: the figures depend on the
# machine and its load, which the output names.
#
# Usage: tools/measure_plasma_cpu.sh [BUILD] [FPS] [SECONDS] [DOCUMENT]
#   BUILD     the build folder with lumoraplay and the QML module (default build)
#   FPS       the wallpaper's frame-rate cap (default 10)
#   SECONDS   how long each figure is measured over (default 10)
#   DOCUMENT  the scene to play (default the demo scene the player carries)
# Needs kwin-wayland, plasma-workspace, plasma-desktop, kpackagetool5, qtwayland5 and
# dbus-daemon (./test installs them).
set -euo pipefail

if [[ "${1:-}" == -h || "${1:-}" == --help ]]; then
    sed -n '2,/^set /p' "${BASH_SOURCE[0]}" | sed '$d; s/^# \{0,1\}//'
    exit 0
fi
build="$(readlink -f "${1:-build}")"
fps="${2:-10}"
seconds="${3:-10}"
document="${4:-}"
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

source "$(dirname "${BASH_SOURCE[0]}")/measure_support.sh"

# "PERCENT PERCENT ..." for the processes given, over `seconds`.
measure() {
    local before=() pid
    for pid in "$@"; do before+=("$(ticks "$pid")"); done
    sleep "$seconds"
    local i=0 hz
    hz="$(getconf CLK_TCK)"
    for pid in "$@"; do
        awk -v t0="${before[$i]}" -v t1="$(ticks "$pid")" -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.1f ", 100 * (t1 - t0) / hz / s }'
        i=$((i + 1))
    done
    echo
}

export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
export QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=lumoraplay-measure DISPLAY= SDL_AUDIODRIVER=dummy
export QML2_IMPORT_PATH="$build/qml" LUMORAPLAY_PROGRAM="$build/lumoraplay"
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"

dbus-daemon --session --nofork --print-address=3 3>"$work/bus" >/dev/null 2>&1 &
pids+=($!)
wait_for grep -q . "$work/bus"
export DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$work/bus")"
# Debian's KWin carries a file capability that containers may refuse; a copy drops it.
cp /usr/bin/kwin_wayland "$work/kwin_wayland"
"$work/kwin_wayland" --virtual --width 1280 --height 800 --socket "$WAYLAND_DISPLAY" --no-lockscreen >"$work/kwin.log" 2>&1 &
kwin=$!
pids+=($kwin)
wait_for test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY"
/usr/lib/x86_64-linux-gnu/libexec/kactivitymanagerd >/dev/null 2>&1 &
pids+=($!)
kpackagetool5 --type Plasma/Wallpaper --install "$source_dir/plasma/package" >/dev/null
plasmashell --no-respawn >"$work/plasmashell.log" 2>&1 &
shell=$!
pids+=($shell)

evaluate() {
    gdbus call --session --dest org.kde.plasmashell --object-path /PlasmaShell \
        --method org.kde.PlasmaShell.evaluateScript "$1" | sed "s/^('//; s/',)\$//; s/\\\\n\$//"
}
wait_for sh -c "gdbus call --session --dest org.kde.plasmashell --object-path /PlasmaShell --method org.kde.PlasmaShell.evaluateScript 'print(desktops().length)' | grep -q 1"
sleep 5  # plasmashell's own start-up settles

echo "load average: $(cut -d ' ' -f 1-3 /proc/loadavg); $(nproc) cores; screen 1280x800"
read -r shell_only kwin_only <<<"$(measure "$shell" "$kwin")"
echo "Plasma's picture wallpaper: plasmashell ${shell_only} %, KWin ${kwin_only} %"

evaluate "var d = desktops()[0]; d.wallpaperPlugin = 'org.lumoraplay.wallpaper';
d.currentConfigGroup = ['Wallpaper', 'org.lumoraplay.wallpaper', 'General'];
d.writeConfig('Fps', $fps); d.writeConfig('Mute', true); d.writeConfig('Scene', '$document'); d.reloadConfig();" >/dev/null
wait_for pgrep -P "$shell" -f "frames --channel"
renderer="$(pgrep -P "$shell" -f "frames --channel" | head -n 1)"
sleep 3  # the scene loads
read -r shell_used kwin_used renderer_used <<<"$(measure "$shell" "$kwin" "$renderer")"
echo "lumoraplay at $fps fps: plasmashell ${shell_used} %, KWin ${kwin_used} %, renderer ${renderer_used} %"
awk -v a="$shell_used" -v b="$kwin_used" -v c="$renderer_used" 'BEGIN { printf "together: %.1f %% of one core\n", a + b + c }'
