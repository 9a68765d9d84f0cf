#!/usr/bin/env bash
# Screenshots of the drawing games and the puzzles mid-play on a 1664 x 768 screen (side margin 320),
# each from real taps and drags: the coloring book's picture picker, a picture coloured with crayons
# and in paint mode (tests/scripts/coloring.script); the sticker book with paint and stickers on each
# of its five backgrounds (generated below); each maze with its path drawn, the walk, the egg and the
# results (tests/scripts/maze.script); the magic puzzle's row and an animal carried up
# (tests/scripts/puzzle.script).
# Usage: tests/scripts/game_shots.sh [OUT_DIR]. PNGs go to OUT_DIR (default build/screens/game_shots/);
# the generated script and the data directories live in a fresh temporary directory removed afterwards.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$(mkdir -p "${1:-$root/build/screens/game_shots}" && cd "${1:-$root/build/screens/game_shots}" && pwd)
rm -f "$out"/*.png
work=$(mktemp -d "${TMPDIR:-/tmp}/semba-game-shots-XXXXXX")
trap 'rm -rf "$work"' EXIT

# The sticker book: on each background a fresh board with three wavy brush strokes in different
# colours and three stickers, then the background button. Brush pots and sticker cells are tapped in
# their strip (y 68 to 90); the arrows page the strip shown by three cells.
python3 - > "$work/stickers.script" <<'PY'
import math
steps = ["wait 1.8"]
def stroke(x0, x1, y, amp, waves):
    n = 40
    pts = [(x0 + (x1 - x0) * i / n, y + amp * math.sin(waves * 2 * math.pi * i / n)) for i in range(n + 1)]
    steps.append(f"down {pts[0][0]:.0f} {pts[0][1]:.0f}")
    steps.extend(f"move {x:.0f} {y:.0f}" for x, y in pts[1:])
    steps.append(f"up {pts[-1][0]:.0f} {pts[-1][1]:.0f}")
def page(arrow, times):
    for _ in range(times): steps.extend([f"tap {arrow}", "wait 0.6"])
# Per background: brush pages to turn from the first (left < 0; the brush strip starts there again
# whenever it comes back), three pot x positions, and the sticker pages to turn from where it was.
boards = [(0, (840, 1080, 960), 0), (-2, (682, 802, 1042), 1), (-3, (722, 842, 962), 1),
          (-4, (762, 882, 1002), 1), (6, (680, 1040, 1160), -3)]
for n, (brushPages, pots, stickerPages) in enumerate(boards, start=1):
    page("right" if brushPages > 0 else "left", abs(brushPages))
    for k, x in enumerate(pots):
        steps.append(f"tap {x} 90")
        stroke(520 + 60 * k, 1500 - 60 * k, 560 - 90 * k, 25 + 10 * k, 2 + k)
    steps.extend(["tap modeSwitch", "wait 0.8"])
    page("right" if stickerPages > 0 else "left", abs(stickerPages))
    for x in (700, 849, 997):
        steps.extend([f"tap {x} 68", "wait 0.4"])
    steps.extend(["wait 0.6", f"screenshot stickers_bg{n}.png"])
    if n < 5:
        steps.extend(["tap clear", "wait 0.5", "tap backgroundButton", "wait 0.5", "tap modeSwitch", "wait 0.8"])
steps.append("expect nolog HILANG")
print("\n".join(steps))
PY

cd "$out"
# The plain asset tree of the build (SEMBA_ASSET_DIR names another, as for the tests).
assets=${SEMBA_ASSET_DIR:-$root/build/assets}
run() {
    local name=$1
    shift
    "$root/build/bin/semba" --headless --offline --asset-dir "$assets" --data-dir "$work/data-$name" "$@"
}
run coloring --screen coloring_pick --script "$root/tests/scripts/coloring.script"
run stickers --screen stickers --script "$work/stickers.script"
run maze --screen maze --script "$root/tests/scripts/maze.script"
run puzzle --screen puzzle --script "$root/tests/scripts/puzzle.script"
ls "$out"/*.png
