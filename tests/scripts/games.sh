#!/usr/bin/env bash
# Screenshots of the game chooser in both languages and of the memory cards' first deal (a first start
# in a fresh data directory, from the splash on), then the memory cards' five levels mid-game and the
# results dialog, which the whole-game scenario test saves when SEMBA_SHOTS names a directory.
# PNGs go to /tmp/screens/games/.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=/tmp/screens/games
rm -rf "$out" && mkdir -p "$out"
for lang in id en; do
    sed "s/LANG/$lang/g" "$root/tests/scripts/games.script" > "$out/games_$lang.script"
    "$root/build/bin/semba" --headless --offline --lang "$lang" --data-dir "$out/data-$lang" --script "$out/games_$lang.script"
done
SEMBA_SHOTS="$out" "$root/build/bin/semba_tests" --gtest_filter='MemoryCards.AWholeGame*' --gtest_brief=1
ls "$out"/*.png
