#!/usr/bin/env bash
# Compares what two builds of the player make of the same documents, byte for byte: for a change
# that must not alter behaviour (a refactoring), run it with the player from before the change and
# the one from after.
#
# Usage: tools/compare_outputs.sh OLD_PLAYER NEW_PLAYER OUT_DIR DOCUMENT...
#
# For each document, each player writes into OUT_DIR/old/NAME/ and OUT_DIR/new/NAME/:
#   inspect.txt, inspect.json   `inspect` and `inspect --json`, with the exit status
#   export/                     `export` (with its exit status), the description and its files
#   render/                     frames of `render` at 320x240: four from time 0, and two from the
#                               middle of each of the first three slides' usual span (4, 14 and
#                               24 seconds), 30 frames a second
# Standard error is compared too: a warning that changed is a change. Prints one line per document
# and output that differs, then "compared: N documents, M outputs, K differ"; exits 1 when any
# differ. The players run headless and silent, under faketime (Debian's faketime package) at one
# fixed local time whose clock barely moves, so that a clock generator's hands are the same in both.
set -euo pipefail

if (($# < 4)); then
    sed -n '2,/^set /p' "${BASH_SOURCE[0]}" | sed '$d; s/^# \{0,1\}//'
    exit 2
fi
old_player="$(readlink -f "$1")"
new_player="$(readlink -f "$2")"
out_dir="$3"
shift 3
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
if ! command -v faketime >/dev/null; then
    echo "compare_outputs: needs faketime (apt-get install faketime) to hold the time of day" >&2
    exit 2
fi

# run_one PLAYER DIR DOCUMENT: writes every output of DOCUMENT by PLAYER into DIR.
run_one() {
    local player=(faketime -f '@2026-06-01 10:08:30 x0.0001' "$1") dir="$2" document="$3" status
    mkdir -p "$dir/render"
    status=0
    "${player[@]}" inspect "$document" >"$dir/inspect.txt" 2>&1 || status=$?
    echo "status $status" >>"$dir/inspect.txt"
    status=0
    "${player[@]}" inspect --json "$document" >"$dir/inspect.json" 2>&1 || status=$?
    echo "status $status" >>"$dir/inspect.json"
    status=0
    "${player[@]}" export "$document" -o "$dir/export" >"$dir/export.log" 2>&1 || status=$?
    echo "status $status" >>"$dir/export.log"
    # The paths printed name the folder, which differs between the two runs.
    sed -i "s|$dir|DIR|g" "$dir/export.log"
    local at
    for at in 0 4 14 24; do
        local frames=2
        ((at == 0)) && frames=4
        status=0
        "${player[@]}" render "$document" -o "$dir/render/at$at-%02d.png" --size 320x240 --at "$at" \
            --frames "$frames" >"$dir/render/at$at.log" 2>&1 || status=$?
        echo "status $status" >>"$dir/render/at$at.log"
        sed -i "s|$dir|DIR|g" "$dir/render/at$at.log"
    done
}

documents=0
outputs=0
differ=0
for document in "$@"; do
    name="$(basename "$document")"
    name="${name%.*}"
    [[ -e "$out_dir/old/$name" ]] && name="$name-$documents"
    run_one "$old_player" "$out_dir/old/$name" "$document"
    run_one "$new_player" "$out_dir/new/$name" "$document"
    documents=$((documents + 1))
    while IFS= read -r -d '' file; do
        relative="${file#"$out_dir/old/$name/"}"
        outputs=$((outputs + 1))
        if ! cmp -s "$file" "$out_dir/new/$name/$relative"; then
            echo "differs: $name: $relative"
            differ=$((differ + 1))
        fi
    done < <(find "$out_dir/old/$name" -type f -print0)
    # An output only the new player wrote is a difference too.
    while IFS= read -r -d '' file; do
        relative="${file#"$out_dir/new/$name/"}"
        if [[ ! -e "$out_dir/old/$name/$relative" ]]; then
            echo "only new: $name: $relative"
            differ=$((differ + 1))
        fi
    done < <(find "$out_dir/new/$name" -type f -print0)
done
echo "compared: $documents documents, $outputs outputs, $differ differ"
((differ == 0))
