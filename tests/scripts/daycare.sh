#!/usr/bin/env bash
# Screenshots of the animal day care played through with the pig on a 1664 x 768 screen, one or two per
# stage (dirty, soap, foam, shower, wet, towel, dry with tufts, teeth, clean teeth with the banner, back
# with the fur brush unlocked, combing, results). The drags are generated from the screen's spot tables.
# Usage: tests/scripts/daycare.sh [OUT_DIR]. PNGs go to OUT_DIR (default build/screens/daycare/); the
# generated script and the data directory live in a fresh temporary directory removed afterwards.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$(mkdir -p "${1:-$root/build/screens/daycare}" && cd "${1:-$root/build/screens/daycare}" && pwd)
rm -f "$out"/*.png
work=$(mktemp -d "${TMPDIR:-/tmp}/semba-daycare-XXXXXX")
trap 'rm -rf "$work"' EXIT
python3 - "$out" > "$work/play.script" <<'PY'
import sys
out, m = sys.argv[1], 320
spots = [(654, 602), (643, 442), (652, 514), (397, 346), (584, 330), (669, 377), (569, 258), (732, 376),
         (344, 400), (646, 298), (392, 528), (502, 622), (706, 289), (508, 534), (584, 330)]
tufts = [(349, 416), (664, 275), (732, 343), (381, 502), (622, 502), (644, 392), (507, 541), (565, 268),
         (566, 598), (389, 370)]
teeth = [(221, 547), (220, 485), (664, 526), (508, 254), (350, 512), (274, 293), (789, 336), (636, 288)]
steps = []
def shot(name): steps.append(f"screenshot {out}/{name}.png")
def moves(points, times, dx=0, dy=0, shot_after=None, name=None):
    for k, (x, y) in enumerate(points * 2):
        steps.extend(f"move {x + m + dx + i % 2} {y + dy}" for i in range(times))
        if k == shot_after: shot(name)
steps += ["wait 1.5"]; shot("01_dirty")
steps += ["tap 66 519", "wait 1", f"down {350 + m} 525"]
moves(spots, 3, shot_after=7, name="02_soap")
steps += [f"up {350 + m} 525", "wait 1.2"]; shot("03_foam_and_shower")
steps += [f"down {854 + m} 446"]
moves(spots, 16, 20, 80, shot_after=6, name="04_shower")
steps += [f"up {854 + m} 446", "wait 1.2"]; shot("05_wet")
steps += ["tap 66 242", "wait 1", f"down {357 + m} 256"]
moves(tufts + spots, 9, shot_after=12, name="06_towel")
steps += [f"up {357 + m} 256", "wait 1.2"]; shot("07_dry_tufts")
steps += ["tap 66 368", "wait 2.5"]; shot("08_teeth")
steps += [f"down {904 + m} 288"]
moves(teeth, 15, 0, 10, shot_after=3, name="09_brushing")
steps += [f"up {904 + m} 288", "until winBanner 10", "wait 0.1"]; shot("10_clean_banner")
steps += ["until buttonFurBrush 10", "wait 1.5"]; shot("11_fur_brush_unlocked")
steps += ["tap 61 134", "wait 1", f"down {357 + m} 256"]
moves(tufts, 9, shot_after=4, name="12_combing")
steps += [f"up {357 + m} 256", "wait 2.5"]; shot("13_results")
steps += ["expect nolog HILANG"]
print("\n".join(steps))
PY
"$root/build/bin/semba" --headless --screen daycare --asset-dir "$root/build/assets" --data-dir "$work/data" \
    --script "$work/play.script"
ls "$out"/*.png
