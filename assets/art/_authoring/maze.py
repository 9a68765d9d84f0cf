"""The maze game: the meadow seen from above, hay bales both ways, the start tile, the cow waiting on
the goal, the glowing egg, and Semba the chick walking in four directions (two frames each)."""
import math
import random
from make_art import art
from common import *  # noqa: F403
from scenery import flower, tuft, mirrored
from opening import CHICK, CHICK_DARK, BEAK

HAY = "#f4c64a"
HAY_DARK = "#d69a22"
HAY_LIGHT = "#ffe28a"
TWINE = "#e0453a"

# Where the maze lies in the 1664-wide background (the 1024 design area is centred in it).
FIELD_X0, FIELD_X1 = 320 + 100, 320 + 924
FIELD_Y0, FIELD_Y1 = 768 - 745, 768 - 105


def top_tree(x, y, s, fruit):
    """A round tree crown seen from above with its shadow."""
    b = [f'<ellipse cx="{x + s * 0.25}" cy="{y + s * 0.3}" rx="{s}" ry="{s * 0.9}" fill="#000" opacity="0.12"/>']
    bumps = [(-0.45, -0.2, 0.6), (0.4, -0.3, 0.6), (0.45, 0.35, 0.6), (-0.35, 0.4, 0.6), (0, 0, 0.7)]
    b += [f'<circle cx="{x + bx * s:.1f}" cy="{y + by * s:.1f}" r="{br * s:.1f}" fill="{OL}" {st(s * 0.1)}/>' for bx, by, br in bumps]
    b += [f'<circle cx="{x + bx * s:.1f}" cy="{y + by * s:.1f}" r="{br * s:.1f}" fill="#4fae36"/>' for bx, by, br in bumps]
    b.append(f'<circle cx="{x - s * 0.25}" cy="{y - s * 0.3}" r="{s * 0.3}" fill="#fff" opacity="0.16"/>')
    if fruit:
        b += [f'<circle cx="{x + fx * s:.1f}" cy="{y + fy * s:.1f}" r="{s * 0.1:.1f}" fill="{RED}" {st(s * 0.04)}/>'
              for fx, fy in ((-0.4, -0.1), (0.3, -0.4), (0.4, 0.3), (-0.1, 0.45), (0.05, -0.15))]
    return "".join(b)


def pond(x, y, rx, ry):
    return (f'<ellipse cx="{x}" cy="{y}" rx="{rx}" ry="{ry}" fill="#5cc8f5" {st(7)}/>'
            f'<ellipse cx="{x - rx * 0.2}" cy="{y - ry * 0.25}" rx="{rx * 0.45}" ry="{ry * 0.22}" fill="#fff" opacity="0.35"/>'
            f'<ellipse cx="{x + rx * 0.35}" cy="{y + ry * 0.3}" rx="{rx * 0.18}" ry="{ry * 0.1}" fill="#4cc25a" {st(3)}/>')


@art("gfx/SceneGameLabirin/Background.png", 1664, 768)
def background(w, h):
    rng = random.Random(7)
    b = [f'<rect width="{w}" height="{h}" fill="{GRASS}"/>']
    # soft mowing stripes over the whole meadow
    for i in range(0, w, 120):
        b.append(f'<rect x="{i}" y="0" width="60" height="{h}" fill="#fff" opacity="0.05"/>')
    # the field the maze stands on: lighter, mown, with a soft border
    fx, fy, fw, fh = FIELD_X0, FIELD_Y0, FIELD_X1 - FIELD_X0, FIELD_Y1 - FIELD_Y0
    b.append(f'<rect x="{fx - 10}" y="{fy - 10}" width="{fw + 20}" height="{fh + 20}" rx="46" fill="{GRASS_DARK}" {st(7)}/>')
    b.append(f'<rect x="{fx}" y="{fy}" width="{fw}" height="{fh}" rx="38" fill="#b6e277"/>')
    for i in range(8):
        x = fx + 14 + i * (fw - 28) / 8
        b.append(f'<rect x="{x:.1f}" y="{fy + 12}" width="{(fw - 28) / 16:.1f}" height="{fh - 24}" rx="20" fill="#c8ec8e" opacity="0.7"/>')
    for _ in range(70):
        x, y = rng.uniform(fx + 20, fx + fw - 20), rng.uniform(fy + 20, fy + fh - 20)
        b.append(f'<path d="M {x:.1f} {y:.1f} l -4 -8 M {x:.1f} {y:.1f} l 0 -10 M {x:.1f} {y:.1f} l 4 -8" '
                 f'stroke="#8cc956" stroke-width="2.5" stroke-linecap="round"/>')
    # around the field: flowers, tufts, bushes, trees and a pond on the wide sides
    cols = [PINK, WHITE, YELLOW, PURPLE, "#ff5d5d", ORANGE]
    for i in range(150):
        x, y = rng.uniform(6, w - 6), rng.uniform(8, h - 8)
        if fx - 30 < x < fx + fw + 30 and fy - 30 < y < fy + fh + 30:
            continue
        b.append(flower(x, y, rng.uniform(9, 13), cols[i % len(cols)]) if i % 3 else tuft(x, y, 12))
    for x, y, s, fruit in ((250, 105, 58, True), (250, 560, 70, False), (120, 690, 50, True),
                           (1400, 110, 60, False), (1420, 610, 60, True), (1600, 520, 44, False)):
        b.append(top_tree(x, y, s, fruit))
    b.append(pond(200, 340, 110, 70))
    b.append(pond(1470, 360, 90, 60))
    # a strip of the field's bottom where nothing stands: little flowers just under the border
    for i in range(14):
        x = fx + 30 + i * (fw - 60) / 13
        b.append(flower(x, fy + fh + 28, 8, cols[i % len(cols)]))
    return "".join(b)


def bale(w, h):
    """A hay bale seen from above, lying along x in a w x h picture: golden straw, rounded ends, two
    red twine bands."""
    sw = 4
    x, y, bw, bh = sw / 2 + 1, sw / 2 + 1, w - sw - 2, h - sw - 2
    r = min(bh / 2.6, 9)
    b = [f'<rect x="{x}" y="{y}" width="{bw}" height="{bh}" rx="{r}" fill="{HAY}" {st(sw)}/>',
         f'<rect x="{x + 4}" y="{y + bh * 0.55}" width="{bw - 8}" height="{bh * 0.32}" rx="{r * 0.6}" fill="{HAY_DARK}" opacity="0.45"/>',
         f'<rect x="{x + 6}" y="{y + 3}" width="{bw - 12}" height="{bh * 0.22}" rx="3" fill="{HAY_LIGHT}" opacity="0.9"/>']
    rng = random.Random(int(w * 7 + h))
    for _ in range(int(bw / 5)):
        sx = rng.uniform(x + 5, x + bw - 10)
        sy = rng.uniform(y + 4, y + bh - 6)
        b.append(f'<path d="M {sx:.1f} {sy:.1f} l {rng.uniform(5, 9):.1f} {rng.uniform(-1.5, 1.5):.1f}" '
                 f'stroke="{HAY_DARK}" stroke-width="1.8" stroke-linecap="round"/>')
    for tx in (x + bw * 0.28, x + bw * 0.72):
        b.append(f'<rect x="{tx - 3}" y="{y - 1}" width="6" height="{bh + 2}" rx="2" fill="{TWINE}" {st(2)}/>')
    return "".join(b)


@art("gfx/SceneGameLabirin/JeramiHorizontal.png", 105, 28)
def bale_horizontal(w, h):
    return bale(w, h)


@art("gfx/SceneGameLabirin/JeramiVertikal.png", 28, 107)
def bale_vertical(w, h):
    return f'<g transform="translate({w},0) rotate(90)">{bale(h, w)}</g>'


@art("gfx/SceneGameLabirin/Start.png", 90, 90)
def start_tile(w, h):
    c = w / 2
    b = [f'<rect x="6" y="8" width="{w - 12}" height="{h - 12}" rx="20" fill="{ORANGE_DARK}" {st(5)}/>',
         f'<rect x="6" y="4" width="{w - 12}" height="{h - 12}" rx="20" fill="{YELLOW}" {st(5)}/>',
         f'<rect x="14" y="12" width="{w - 28}" height="{h - 28}" rx="14" fill="none" stroke="#fff" '
         f'stroke-width="4" stroke-dasharray="8 6" stroke-linecap="round" opacity="0.85"/>']
    # two little chick footprints
    for fx, fy, a in ((c - 13, 54, -12), (c + 13, 32, 12)):
        toes = "".join(f'<path d="M {fx} {fy} L {fx + dx} {fy - 12}" {st(5, ORANGE_DARK)}/>' for dx in (-7, 0, 7))
        b.append(f'<g transform="rotate({a},{fx},{fy})">{toes}<circle cx="{fx}" cy="{fy + 2}" r="4.5" fill="{ORANGE_DARK}"/></g>')
    return "".join(b)


@art("gfx/SceneGameLabirin/Sapi.png", 90, 90)
def cow(w, h):
    c = w / 2
    b = []
    # horns and ears behind the head
    for sx in (-1, 1):
        b.append(outlined(f"M {c + sx * 14} 22 Q {c + sx * 22} 4 {c + sx * 30} 10 Q {c + sx * 26} 18 {c + sx * 22} 26 Z", CREAM, 4))
        b.append(f'<ellipse cx="{c + sx * 31}" cy="34" rx="11" ry="7" fill="#fff" {st(4)} transform="rotate({sx * 25},{c + sx * 31},34)"/>')
        b.append(f'<ellipse cx="{c + sx * 32}" cy="34" rx="6" ry="3.5" fill="{PINK}" transform="rotate({sx * 25},{c + sx * 32},34)"/>')
    b.append(f'<ellipse cx="{c}" cy="44" rx="28" ry="30" fill="#fff" {st(4.5)}/>')
    # black patches
    b.append(f'<path d="M {c - 24} 30 Q {c - 20} 18 {c - 8} 20 Q {c - 6} 32 {c - 16} 40 Q {c - 24} 40 {c - 24} 30 Z" fill="{OL}"/>')
    b.append(f'<path d="M {c + 12} 18 Q {c + 24} 20 {c + 26} 32 Q {c + 18} 34 {c + 12} 26 Z" fill="{OL}"/>')
    # eyes
    for ex in (c - 11, c + 11):
        b.append(f'<circle cx="{ex}" cy="40" r="5.5" fill="{OL}"/><circle cx="{ex + 2}" cy="38" r="2" fill="#fff"/>')
    # muzzle with nostrils and a smile
    b.append(f'<ellipse cx="{c}" cy="62" rx="22" ry="15" fill="#ffb3c7" {st(4.5)}/>')
    b.append(f'<ellipse cx="{c - 8}" cy="59" rx="3" ry="4" fill="{PINK_DARK}"/><ellipse cx="{c + 8}" cy="59" rx="3" ry="4" fill="{PINK_DARK}"/>')
    b.append(f'<path d="M {c - 8} 68 Q {c} 74 {c + 8} 68" fill="none" {st(3)}/>')
    b.append(f'<circle cx="{c - 22}" cy="50" r="4" fill="{PINK}" opacity="0.6"/><circle cx="{c + 22}" cy="50" r="4" fill="{PINK}" opacity="0.6"/>')
    # a little bell
    b.append(f'<path d="M {c - 14} 78 Q {c} 84 {c + 14} 78" fill="none" {st(4, RED)}/>')
    b.append(outlined(f"M {c - 6} 88 L {c - 5} 80 Q {c} 76 {c + 5} 80 L {c + 6} 88 Z", YELLOW, 3))
    return "".join(b)


@art("gfx/SceneGameLabirin/trans.png", 90, 115)
def transparent(w, h):
    return f'<rect width="{w}" height="{h}" fill="none"/>'


@art("gfx/SceneGameLabirin/LightingEgg.png", 120, 120)
def lighting_egg(w, h):
    c = w / 2
    defs = radial("eggglow", [(0, "#fff7b0", 1), (0.45, "#ffe066", 0.7), (1, "#ffe066", 0)])
    b = [f'<circle cx="{c}" cy="{c}" r="{c}" fill="url(#eggglow)"/>',
         rays(c, c, 12, 30, 58, "#fff3a0", 0.8, 10)]
    egg = f"M {c} 22 C {c + 24} 22 {c + 30} 58 {c + 28} 72 C {c + 26} 90 {c + 14} 98 {c} 98 C {c - 14} 98 {c - 26} 90 {c - 28} 72 C {c - 30} 58 {c - 24} 22 {c} 22 Z"
    b.append(outlined(egg, "#ffd23f", 5))
    b.append(f'<path d="M {c - 26} 66 l 9 -8 l 9 8 l 9 -8 l 9 8 l 9 -8 l 8 7" fill="none" {st(4, ORANGE)}/>')
    b.append(highlight_ellipse(c - 10, 42, 7, 13, 0.7, 20))
    for sx, sy, r in ((18, 24, 7), (100, 30, 6), (96, 96, 7), (22, 92, 5)):
        b.append(star(sx, sy, r, "#fff", 1.5, 0.45, color="#ffb000"))
    return "".join(b), defs


# ---- Semba walking: 100 x 100 frames, feet on y = 80 (the holder's anchor) ----

def chick_feet(cx, y, step, spread=14, side=False):
    """Two orange feet; `step` lifts one or the other (frame 1 and 2)."""
    b = []
    for i, sx in enumerate((-1, 1)):
        lift = (5 if (i == 0) == (step == 0) else 0)
        fx = cx + sx * (spread if not side else 7)
        fy = y - lift
        b.append(f'<path d="M {fx} {fy - 12} L {fx} {fy - 2}" {st(9)}/><path d="M {fx} {fy - 12} L {fx} {fy - 2}" {st(4, BEAK)}/>')
        toes = (-6, 0, 6) if not side else (0, 5, 9)
        b.append("".join(f'<path d="M {fx} {fy - 1} L {fx + dx} {fy + 4}" {st(8)}/>' for dx in toes))
        b.append("".join(f'<path d="M {fx} {fy - 1} L {fx + dx} {fy + 4}" {st(4, BEAK)}/>' for dx in toes))
    return "".join(b)


def chick_front(step):
    cx, cy = 50, 46
    bob = 0 if step == 0 else -2
    b = [f'<ellipse cx="50" cy="85" rx="26" ry="6" fill="#000" opacity="0.15"/>', chick_feet(cx, 82, step)]
    g = []
    wing_up = -6 if step == 0 else 6
    g.append(outlined(f"M 22 {50} C 10 {54 + wing_up} 10 {62 + wing_up} 16 {68 + wing_up} C 22 {64} 26 {58} 26 {52} Z", CHICK_DARK, 4))
    g.append(outlined(f"M 78 {50} C 90 {54 - wing_up} 90 {62 - wing_up} 84 {68 - wing_up} C 78 {64} 74 {58} 74 {52} Z", CHICK_DARK, 4))
    g.append(outlined("M 47 20 C 42 10 46 4 52 3 C 50 10 55 13 58 14 C 60 8 66 8 68 11 C 62 13 58 18 56 22 Z", CHICK_DARK, 4))
    g.append(f'<ellipse cx="{cx}" cy="{cy}" rx="31" ry="31" fill="{CHICK}" {st(4.5)}/>')
    g.append(f'<ellipse cx="{cx}" cy="{cy + 16}" rx="19" ry="12" fill="#fff2a8"/>')
    g.append(highlight_ellipse(cx - 15, cy - 17, 8, 4.5, 0.55, -35))
    for ex in (cx - 11, cx + 11):
        g.append(f'<ellipse cx="{ex}" cy="{cy - 7}" rx="5" ry="6.5" fill="{OL}"/><circle cx="{ex + 1.8}" cy="{cy - 9.5}" r="2" fill="#fff"/>')
    g.append(f'<circle cx="{cx - 21}" cy="{cy + 3}" r="4.5" fill="{PINK}" opacity="0.6"/><circle cx="{cx + 21}" cy="{cy + 3}" r="4.5" fill="{PINK}" opacity="0.6"/>')
    g.append(outlined(f"M {cx - 7} {cy + 1} Q {cx} {cy - 3} {cx + 7} {cy + 1} Q {cx} {cy + 9} {cx - 7} {cy + 1} Z", BEAK, 3))
    b.append(f'<g transform="translate(0,{bob})">{"".join(g)}</g>')
    return "".join(b)


def chick_back(step):
    cx, cy = 50, 46
    bob = 0 if step == 0 else -2
    b = [f'<ellipse cx="50" cy="85" rx="26" ry="6" fill="#000" opacity="0.15"/>', chick_feet(cx, 82, step)]
    g = []
    wing_up = -6 if step == 0 else 6
    g.append(outlined(f"M 47 20 C 42 10 46 4 52 3 C 50 10 55 13 58 14 C 60 8 66 8 68 11 C 62 13 58 18 56 22 Z", CHICK_DARK, 4))
    g.append(f'<ellipse cx="{cx}" cy="{cy}" rx="31" ry="31" fill="{CHICK}" {st(4.5)}/>')
    # wings folded on the back, flapping a little
    g.append(outlined(f"M 28 {44} C 22 {54 + wing_up} 26 {64 + wing_up} 34 {66 + wing_up} C 38 {58} 38 {50} 34 {44} Z", CHICK_DARK, 4))
    g.append(outlined(f"M 72 {44} C 78 {54 - wing_up} 74 {64 - wing_up} 66 {66 - wing_up} C 62 {58} 62 {50} 66 {44} Z", CHICK_DARK, 4))
    # tail feathers
    g.append(outlined(f"M 42 {cy + 26} Q 50 {cy + 40} 58 {cy + 26} Q 50 {cy + 30} 42 {cy + 26} Z", CHICK_DARK, 3.5))
    g.append(highlight_ellipse(cx - 12, cy - 18, 9, 5, 0.5, -30))
    b.append(f'<g transform="translate(0,{bob})">{"".join(g)}</g>')
    return "".join(b)


def chick_side(step):
    """Semba walking toward smaller x (facing left)."""
    cx, cy = 52, 46
    bob = 0 if step == 0 else -2
    b = [f'<ellipse cx="50" cy="85" rx="26" ry="6" fill="#000" opacity="0.15"/>']
    # legs: one forward, one back, swapping between the frames
    for i, dx in enumerate((-9, 9) if step == 0 else (9, -9)):
        fx = cx + dx
        lift = 4 if i == 0 else 0
        b.append(f'<path d="M {cx + dx / 3} 70 L {fx} {80 - lift}" {st(9)}/><path d="M {cx + dx / 3} 70 L {fx} {80 - lift}" {st(4, BEAK)}/>')
        b.append("".join(f'<path d="M {fx} {80 - lift} L {fx + tx} {84 - lift + ty}" {st(8)}/>' for tx, ty in ((-9, 0), (-6, 3), (2, 1))))
        b.append("".join(f'<path d="M {fx} {80 - lift} L {fx + tx} {84 - lift + ty}" {st(4, BEAK)}/>' for tx, ty in ((-9, 0), (-6, 3), (2, 1))))
    g = []
    g.append(outlined("M 50 20 C 46 10 50 4 56 3 C 54 10 59 13 62 14 C 64 8 70 8 72 11 C 66 13 62 18 60 22 Z", CHICK_DARK, 4))
    # tail behind
    g.append(outlined(f"M 80 {cy - 2} L 92 {cy - 10} L 88 {cy + 4} Z", CHICK_DARK, 3.5))
    g.append(f'<ellipse cx="{cx}" cy="{cy}" rx="32" ry="31" fill="{CHICK}" {st(4.5)}/>')
    g.append(f'<ellipse cx="{cx - 4}" cy="{cy + 16}" rx="18" ry="11" fill="#fff2a8"/>')
    g.append(highlight_ellipse(cx - 14, cy - 18, 8, 4.5, 0.55, -35))
    # wing on the near side
    wing = -4 if step == 0 else 4
    g.append(outlined(f"M {cx + 2} {cy + 2} C {cx + 18} {cy - 2 + wing} {cx + 26} {cy + 10 + wing} {cx + 20} {cy + 20} "
                      f"C {cx + 10} {cy + 22} {cx} {cy + 14} {cx + 2} {cy + 2} Z", CHICK_DARK, 4))
    g.append(f'<ellipse cx="{cx - 14}" cy="{cy - 8}" rx="5" ry="6.5" fill="{OL}"/><circle cx="{cx - 15.5}" cy="{cy - 10.5}" r="2" fill="#fff"/>')
    g.append(f'<circle cx="{cx - 10}" cy="{cy + 4}" r="4.5" fill="{PINK}" opacity="0.6"/>')
    g.append(outlined(f"M {cx - 26} {cy - 4} L {cx - 42} {cy + 1} L {cx - 26} {cy + 6} Z", BEAK, 3))
    b.append(f'<g transform="translate(0,{bob})">{"".join(g)}</g>')
    return "".join(b)


def strip(frame_fn):
    return "".join(f'<g transform="translate({100 * i},0)">{frame_fn(i)}</g>' for i in (0, 1))


@art("gfx/SceneGameLabirin/JalanDepan.png", 200, 100)
def walk_down(w, h):
    return strip(chick_front)


@art("gfx/SceneGameLabirin/JalanBelakang.png", 200, 100)
def walk_up(w, h):
    return strip(chick_back)


@art("gfx/SceneGameLabirin/JalanKanan.png", 200, 100)
def walk_toward_smaller_x(w, h):
    return strip(chick_side)


@art("gfx/SceneGameLabirin/JalanKiri.png", 200, 100)
def walk_toward_larger_x(w, h):
    return strip(lambda i: mirrored(chick_side(i), 50, True))
