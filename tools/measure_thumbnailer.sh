#!/usr/bin/env bash
# Measures the thumbnailer as file managers run it: for each file, the wall time, the peak resident
# memory (of the largest process, as /usr/bin/time -v reports it) and the exit status of
# `PLAYER thumbnail FILE OUT 256`, with the first line it printed; then the totals. Run it with the
# player from before a change and the one from after to compare.
#
# Usage: tools/measure_thumbnailer.sh PLAYER FILE...
set -euo pipefail

if (($# < 2)); then
    sed -n '2,/^set /p' "${BASH_SOURCE[0]}" | sed '$d; s/^# \{0,1\}//'
    exit 2
fi
player="$(readlink -f "$1")"
shift
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

total_seconds=0
peak_kib=0
printf '%-40s %8s %10s %6s  %s\n' file seconds "peak KiB" status "first line"
for file in "$@"; do
    status=0
    /usr/bin/time -v -o "$scratch/time" "$player" thumbnail "$file" "$scratch/out.png" 256 \
        >/dev/null 2>"$scratch/err" || status=$?
    seconds="$(sed -n 's/^\tElapsed (wall clock) time (h:mm:ss or m:ss): //p' "$scratch/time" |
        awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }')"
    kib="$(sed -n 's/^\tMaximum resident set size (kbytes): //p' "$scratch/time")"
    printf '%-40s %8.2f %10d %6d  %s\n' "$(basename "$file")" "$seconds" "$kib" "$status" \
        "$(head -n 1 "$scratch/err" | cut -c 1-100 | tr -d '[:cntrl:]')"
    total_seconds="$(awk -v a="$total_seconds" -v b="$seconds" 'BEGIN { print a + b }')"
    ((kib > peak_kib)) && peak_kib=$kib
    rm -f "$scratch/out.png"
done
printf 'measured: %d files, %.2f s in all, peak %d KiB\n' "$#" "$total_seconds" "$peak_kib"
