#!/usr/bin/env bash
# Screenshots of the game chooser in both languages and of the memory cards' first deal (a first start
# in a fresh data directory, from the splash on), then the memory cards' five levels mid-game and the
# results dialog, which the whole-game scenario test saves when SEMBA_SHOTS names a directory.
# Usage: tests/scripts/games.sh [OUT_DIR]. PNGs go to OUT_DIR (default build/screens/games/); the
# language's scripts and data directories live in a fresh temporary directory removed afterwards.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$(mkdir -p "${1:-$root/build/screens/games}" && cd "${1:-$root/build/screens/games}" && pwd)
rm -f "$out"/*.png
work=$(mktemp -d "${TMPDIR:-/tmp}/semba-games-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$out"
for lang in id en; do
    sed "s/LANG/$lang/g" "$root/tests/scripts/games.script" > "$work/games_$lang.script"
    "$root/build/bin/semba" --headless --offline --lang "$lang" --data-dir "$work/data-$lang" \
        --script "$work/games_$lang.script"
done
SEMBA_SHOTS="$out" "$root/build/bin/semba_tests" --gtest_filter='MemoryCards.AWholeGame*' --gtest_brief=1
ls "$out"/*.png
