"""The animal day care and its tooth-brushing close-ups.

The pig, the horse and the cow are drawn in design coordinates (the 1024 x 768 area, y down) at the
places the day-care screen puts them, and every sheet frame is cut out of that drawing around the
animal's position. The dirt, foam, drops and tufts are small pictures the screen centres on its spot
and tuft tables, which are repeated here so that each body is drawn to cover them (check_cover)."""
import math
from make_art import art
from common import *  # noqa: F403
from songfarm import (eye, cheeks, ellipse, limb, PIG, PIG_DARK, PIG_LIGHT, MUZZLE, MUZZLE_DARK, HORN,
                      COW_WHITE, SPOT)

FRAME = 740
# The horse is a golden palomino with a cream mane, so that the brown dirt stands out on its coat.
HORSE = "#ffc94f"
HORSE_DARK = "#eda53a"
HORSE_LIGHT = "#fff0c8"
HORSE_SHADE = "#c47d1c"
MANE = "#fff7e6"
MANE_STRAND = "#e8cf9f"
HORSE_HOOF = "#5e4c4a"
HOOF = "#5a3a24"
WATER = "#5cc8f5"
WATER_DARK = "#2f9fd8"
FOAM_EDGE = "#8fd3f2"
MUD = "#7a4a26"
MUD_DARK = "#4f2e16"
MUD_LIGHT = "#b07a4a"
PLAQUE = "#d9c545"
PLAQUE_DARK = "#a89424"
GUM = "#ff8fae"
MOUTH = "#8e2339"
TONGUE = "#ff6f8e"
TOOTH = "#ffffff"

# The screen's tables (design space, y up), animal 1 pig, 2 horse, 3 cow.
ANIMAL_AT = {1: (561, 440), 2: (576, 456), 3: (551, 456)}
SPOTS = {
    1: [(654, 602), (643, 442), (652, 514), (397, 346), (584, 330), (669, 377), (569, 258), (732, 376),
        (344, 400), (646, 298), (392, 528), (502, 622), (706, 289), (508, 534), (584, 330)],
    2: [(703, 333), (676, 446), (573, 364), (479, 393), (471, 564), (612, 433), (370, 572), (716, 400),
        (505, 342), (640, 342), (456, 438), (539, 404), (514, 474), (647, 398), (420, 519)],
    3: [(710, 375), (676, 446), (773, 402), (477, 486), (441, 393), (558, 511), (299, 596), (764, 321),
        (545, 313), (622, 326), (281, 502), (558, 420), (628, 396), (360, 393), (365, 504)],
}
TUFTS = {
    1: [(349, 416), (664, 275), (732, 343), (381, 502), (622, 502), (644, 392), (507, 541), (565, 268),
        (566, 598), (389, 370)],
    2: [(518, 470), (644, 435), (693, 420), (691, 363), (630, 357), (564, 354), (381, 550), (450, 509),
        (562, 400), (491, 397)],
    3: [(575, 474), (700, 382), (638, 451), (763, 431), (636, 376), (522, 339), (771, 362), (572, 398),
        (557, 570), (718, 306)],
}
TEETH_SPOTS = [(221, 547), (220, 485), (664, 526), (508, 254), (350, 512), (274, 293), (789, 336), (636, 288)]


def Y(y):
    return 768 - y


# ---------------------------------------------------------------- the three animals (design space, y down)

def blink_or_eye(x, y, r, blink):
    if blink:
        return f'<path d="M {x - r} {y} Q {x} {y + r * 0.8} {x + r} {y}" fill="none" {st(6)}/>'
    return eye(x, y, r)


def pig_body(head_dy=0.0, tail=0.0, blink=False, smile=False):
    b = [f'<ellipse cx="560" cy="612" rx="240" ry="22" fill="#000" opacity="0.12"/>']
    for x in (480, 690):  # far legs
        b.append(outlined(f"M {x - 26} 500 L {x - 26} 594 Q {x} 606 {x + 26} 594 L {x + 26} 500 Z", PIG_DARK, 7))
    # curly tail on the right
    tx, ty = 772, 300
    b.append(f'<g transform="rotate({tail},{tx},{ty})">' + limb(
        f"M {tx - 10} {ty} C {tx + 30} {ty - 6} {tx + 44} {ty - 40} {tx + 24} {ty - 50} "
        f"C {tx + 4} {ty - 60} {tx - 2} {ty - 30} {tx + 20} {ty - 26} C {tx + 44} {ty - 22} {tx + 60} {ty - 50} "
        f"{tx + 52} {ty - 74}", 12, PIG_DARK, 6) + '</g>')
    b.append(f'<ellipse cx="570" cy="330" rx="212" ry="216" fill="{PIG}" {st(9)}/>')
    b.append(f'<ellipse cx="590" cy="440" rx="140" ry="78" fill="{PIG_LIGHT}"/>')
    b.append(highlight_ellipse(600, 170, 90, 26, 0.45, -8))
    for x in (440, 630):  # near legs
        b.append(outlined(f"M {x - 30} 500 L {x - 30} 600 Q {x} 614 {x + 30} 600 L {x + 30} 500 Z", PIG, 7))
        b.append(f'<path d="M {x} 586 L {x} 608" {st(6)}/>')
    h = [f'<path d="M 300 236 C 282 176 300 150 318 140 C 338 160 352 196 346 226 Z" fill="{PIG_DARK}" {st(7)}/>',
         f'<path d="M 398 222 C 410 180 436 160 458 158 C 464 190 454 218 436 238 Z" fill="{PIG_DARK}" {st(7)}/>',
         f'<circle cx="372" cy="322" r="120" fill="{PIG}" {st(9)}/>',
         highlight_ellipse(330, 240, 40, 16, 0.45, -25),
         blink_or_eye(338, 296, 16, blink), blink_or_eye(414, 290, 16, blink),
         cheeks(312, 452, 356, 18),
         f'<ellipse cx="300" cy="352" rx="52" ry="40" fill="{PIG_DARK}" {st(8)}/>',
         f'<ellipse cx="284" cy="352" rx="8" ry="13" fill="{OL}"/><ellipse cx="316" cy="352" rx="8" ry="13" fill="{OL}"/>']
    if smile:
        h.append(outlined("M 320 404 Q 360 444 400 404 Q 360 418 320 404 Z", "#b8324f", 6))
    else:
        h.append(f'<path d="M 322 406 Q 360 434 398 406" fill="none" {st(7)}/>')
    b.append(f'<g transform="translate(0,{head_dy})">{"".join(h)}</g>')
    return "".join(b)


def bezier(p0, p1, p2, p3, t):
    u = 1 - t
    return tuple(u ** 3 * a + 3 * u * u * t * b + 3 * u * t * t * c + t ** 3 * d for a, b, c, d in zip(p0, p1, p2, p3))


def locks(points, fill, sw=7):
    """Overlapping round locks of hair with one outline around them all (outlines first, fills on top)."""
    return ("".join(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r + sw / 2:.1f}" fill="{OL}"/>' for x, y, r in points)
            + "".join(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r:.1f}" fill="{fill}"/>' for x, y, r in points))


def horse_leg(x, top, coat, sock, hidden=0):
    """A rounded leg, a little narrower at the fetlock, a white sock (near legs) and a rounded hoof; it
    starts `hidden` higher, where the body covers it."""
    leg = (f"M {x - 27} {top - hidden} L {x - 27} {top} C {x - 28} {top + 60} {x - 22} {top + 100} {x - 22} {top + 128} "
           f"L {x + 22} {top + 128} C {x + 22} {top + 100} {x + 28} {top + 60} {x + 27} {top} L {x + 27} {top - hidden} Z")
    b = outlined(leg, coat, 8)
    if sock:
        b += outlined(f"M {x - 23} {top + 104} Q {x} {top + 96} {x + 23} {top + 104} L {x + 23} {top + 132} "
                      f"L {x - 23} {top + 132} Z", "#ffffff", 6)
    hoof = (f"M {x - 25} {top + 130} L {x + 25} {top + 130} Q {x + 33} {top + 150} {x + 31} {top + 162} "
            f"Q {x} {top + 170} {x - 31} {top + 162} Q {x - 33} {top + 150} {x - 25} {top + 130} Z")
    return b + outlined(hoof, HORSE_HOOF, 7) + highlight_ellipse(x - 12, top + 142, 8, 4, 0.4)


def horse_body(head_dy=0.0, tail=0.0, blink=False, smile=False):
    b = [f'<ellipse cx="575" cy="612" rx="236" ry="20" fill="#000" opacity="0.12"/>']
    for x in (462, 690):  # far legs, in the coat's shade
        b.append(horse_leg(x, 442, HORSE_DARK, False))
    # a full wavy tail on the right, its locks swinging with the pose
    tail_locks = [bezier((748, 292), (810, 282), (840, 360), (812, 470), t / 7) for t in range(8)]
    tl = [(x, y, 26 + 6 * math.sin(i * 1.3)) for i, (x, y) in enumerate(tail_locks)]
    tl += [(826, 420, 26), (800, 496, 22), (826, 488, 20), (776, 484, 18)]
    b.append(f'<g transform="rotate({tail},752,296)">' + locks(tl, MANE)
             + f'<path d="M 786 330 C 808 370 812 420 800 470 M 812 350 C 830 400 830 440 820 480" fill="none" '
             f'{st(5, MANE_STRAND)}/></g>')
    # the neck rises from the chest to the head on the upper left
    neck = "M 384 404 C 368 330 354 250 368 190 C 380 140 440 112 484 134 C 524 158 546 212 552 262 L 524 336 Z"
    h = [outlined(neck, HORSE, 9),
         # ears: the far one in the shade, the near one with a pink inside
         outlined("M 332 150 C 318 118 322 88 334 74 C 352 92 364 120 362 144 Z", HORSE_DARK, 7),
         outlined("M 378 138 C 372 104 382 76 398 64 C 412 88 416 118 406 140 Z", HORSE, 7),
         f'<path d="M 388 128 C 386 106 392 90 398 82 C 404 98 404 116 400 130 Z" fill="#ffb3c4"/>',
         # head: a long rounded face with a big soft muzzle to the lower left
         # (the muzzle reaches x 214; the sheet frame starts at 206)
         f'<g transform="rotate(-30,330,196)"><ellipse cx="338" cy="198" rx="108" ry="70" fill="{HORSE}" {st(9)}/>'
         f'<ellipse cx="262" cy="206" rx="58" ry="58" fill="{HORSE_LIGHT}" {st(8)}/>'
         f'<ellipse cx="236" cy="172" rx="9" ry="12" fill="{OL}"/>'
         f'<ellipse cx="244" cy="204" rx="9" ry="12" fill="{OL}"/></g>',
         highlight_ellipse(360, 140, 34, 12, 0.5, -30),
         blink_or_eye(338, 168, 19, blink),
         f'<path d="M 322 142 Q 330 128 346 130 M 336 140 Q 346 126 360 132" fill="none" {st(5)}/>',  # lashes
         cheeks(358, 358, 214, 14)]
    if smile:
        h.append(outlined("M 248 272 Q 276 300 306 270 Q 276 286 248 272 Z", "#b8324f", 6))
    else:
        h.append(f'<path d="M 250 274 Q 276 292 304 272" fill="none" {st(7)}/>')
    # the mane: cream locks along the back of the neck from the ears to the withers, a forelock on top
    mane = [bezier((404, 118), (448, 106), (512, 140), (548, 238), t / 9) for t in range(10)]
    ml = [(x + 6, y - 6, 24 - 0.8 * i) for i, (x, y) in enumerate(mane)]
    h.append(locks(ml, MANE))
    h.append(f'<path d="M 440 128 C 470 130 500 156 516 196 M 470 120 C 504 130 530 168 538 214" fill="none" '
             f'{st(4.5, MANE_STRAND)}/>')
    h.append(locks([(376, 112, 17), (394, 104, 18), (360, 124, 12)], MANE, 6))
    b.append(f'<g transform="translate(0,{head_dy})">{"".join(h)}</g>')
    for x in (420, 650):  # near legs, their tops under the body
        b.append(horse_leg(x, 436, HORSE, True, 60))
    b.append(f'<ellipse cx="572" cy="360" rx="192" ry="120" fill="{HORSE}" {st(9)}/>')
    b.append(highlight_ellipse(600, 272, 100, 22, 0.45, -4))
    return "".join(b)


def cow_body(head_dy=0.0, tail=0.0, blink=False, smile=False):
    b = [f'<ellipse cx="580" cy="618" rx="260" ry="22" fill="#000" opacity="0.12"/>']
    for x in (470, 760):  # far legs
        b.append(outlined(f"M {x - 24} 460 L {x - 24} 596 L {x + 24} 596 L {x + 24} 460 Z", "#e9e4dc", 7))
        b.append(outlined(f"M {x - 26} 584 L {x + 26} 584 L {x + 26} 610 L {x - 26} 610 Z", HOOF, 6))
    b.append(f'<g transform="rotate({tail},800,230)">'
             + limb("M 800 230 C 836 250 846 330 836 400", 12, COW_WHITE, 6)
             + outlined("M 824 392 C 818 420 830 446 840 450 C 852 444 860 418 848 392 Z", SPOT, 6) + '</g>')
    body = "M 450 186 L 712 186 Q 808 186 808 282 L 808 396 Q 808 490 712 490 L 450 490 Q 352 490 352 396 L 352 282 Q 352 186 450 186 Z"
    b.append(outlined(body, COW_WHITE, 9))
    b.append(f'<clipPath id="cowbody"><path d="{body}"/></clipPath><g clip-path="url(#cowbody)">'
             f'<path d="M 600 176 C 660 170 700 210 680 250 C 660 290 600 270 580 240 C 566 214 570 184 600 176 Z" fill="{SPOT}"/>'
             f'<path d="M 760 300 C 800 290 830 320 820 360 C 810 400 760 400 748 370 C 738 340 740 306 760 300 Z" fill="{SPOT}"/>'
             f'<path d="M 420 420 C 460 400 500 430 490 470 C 480 500 420 500 410 470 C 404 450 404 430 420 420 Z" fill="{SPOT}"/>'
             f'</g>')
    b.append(f'<path d="{body}" fill="none" {st(9)}/>')
    b.append(highlight_ellipse(560, 214, 110, 18, 0.5, 0))
    b.append(outlined("M 600 480 C 596 520 680 524 676 480 Z", MUZZLE, 7))
    b.append(f'<path d="M 616 510 L 616 530 M 638 514 L 638 534 M 660 510 L 660 530" {st(8, MUZZLE_DARK)}/>')
    for x in (410, 700):  # near legs
        b.append(outlined(f"M {x - 26} 460 L {x - 26} 600 L {x + 26} 600 L {x + 26} 460 Z", COW_WHITE, 7))
        b.append(outlined(f"M {x - 28} 588 L {x + 28} 588 L {x + 28} 616 L {x - 28} 616 Z", HOOF, 6))
    h = [outlined("M 250 152 C 236 120 238 98 252 86 C 262 108 274 130 280 148 Z", HORN, 7),
         outlined("M 352 152 C 366 120 364 98 350 86 C 340 108 328 130 322 148 Z", HORN, 7),
         f'<g transform="rotate(-24,226,184)"><ellipse cx="226" cy="184" rx="38" ry="20" fill="{COW_WHITE}" {st(7)}/>'
         f'<ellipse cx="222" cy="184" rx="22" ry="9" fill="{MUZZLE}"/></g>',
         f'<g transform="rotate(24,392,190)"><ellipse cx="402" cy="190" rx="46" ry="22" fill="{SPOT}" {st(7)}/>'
         f'<ellipse cx="408" cy="190" rx="28" ry="10" fill="{MUZZLE}"/></g>',
         f'<ellipse cx="300" cy="236" rx="92" ry="104" fill="{COW_WHITE}" {st(9)}/>',
         f'<clipPath id="cowhead"><ellipse cx="300" cy="236" rx="92" ry="104"/></clipPath>'
         f'<path clip-path="url(#cowhead)" d="M 300 120 C 360 120 400 170 392 220 C 380 250 336 240 320 210 C 306 186 290 150 300 120 Z" fill="{SPOT}"/>',
         f'<ellipse cx="300" cy="236" rx="92" ry="104" fill="none" {st(9)}/>',
         outlined("M 284 138 C 280 118 296 110 302 124 C 308 108 326 116 318 138 Z", SPOT, 6),
         blink_or_eye(266, 214, 16, blink), blink_or_eye(336, 214, 16, blink),
         cheeks(228, 372, 256, 14),
         f'<ellipse cx="300" cy="300" rx="74" ry="48" fill="{MUZZLE}" {st(8)}/>',
         highlight_ellipse(270, 280, 20, 8, 0.5),
         f'<ellipse cx="274" cy="294" rx="10" ry="13" fill="{MUZZLE_DARK}" {st(5)}/>'
         f'<ellipse cx="326" cy="294" rx="10" ry="13" fill="{MUZZLE_DARK}" {st(5)}/>']
    if smile:
        h.append(outlined("M 270 322 Q 300 352 330 322 Q 300 334 270 322 Z", "#b8324f", 6))
    else:
        h.append(f'<path d="M 272 324 Q 300 344 328 324" fill="none" {st(7)}/>')
    b.append(f'<g transform="translate(0,{head_dy})">{"".join(h)}</g>')
    return "".join(b)


# Frame poses A, B, C, D, E, F: (head bob, tail swing in degrees, blink, smile).
POSES = [(0, 0, False, False), (-4, 8, False, False), (-8, 14, False, True), (-4, 8, True, False),
         (0, -8, False, False), (2, -14, False, True)]


def sheet(animal, draw, rows):
    ax, ay = ANIMAL_AT[animal]
    left, top = ax - FRAME / 2, Y(ay) - FRAME / 2
    parts = []
    for k in range(2 * rows):
        ox, oy = (k % 2) * FRAME, (k // 2) * FRAME
        hd, tail, blink, smile = POSES[k]
        parts.append(f'<clipPath id="f{animal}{k}"><rect x="{ox}" y="{oy}" width="{FRAME}" height="{FRAME}"/></clipPath>'
                     f'<g clip-path="url(#f{animal}{k})"><g transform="translate({ox - left},{oy - top})">'
                     f'{draw(hd, tail, blink, smile)}</g></g>')
    return "".join(parts)


@art("gfx/SceneGameDayCare/HewanBabi.png", 1480, 2220)
def hewan_babi(w, h):
    return sheet(1, pig_body, 3)


@art("gfx/SceneGameDayCare/HewanKuda.png", 1480, 2220)
def hewan_kuda(w, h):
    return sheet(2, horse_body, 3)


@art("gfx/SceneGameDayCare/HewanSapi.png", 1480, 1480)
def hewan_sapi(w, h):
    return sheet(3, cow_body, 2)


# ---------------------------------------------------------------- dirt, foam, drops, tufts, bubbles

def blob(cx, cy, r, n, seed, wobble=0.28):
    """A closed wobbly blob path around (cx, cy)."""
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        rr = r * (1 + wobble * math.sin(seed * 1.7 + i * 2.3) * math.cos(seed + i * 1.1))
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    d = f"M {(pts[0][0] + pts[-1][0]) / 2:.1f} {(pts[0][1] + pts[-1][1]) / 2:.1f} "
    for i, p in enumerate(pts):
        q = pts[(i + 1) % n]
        d += f"Q {p[0]:.1f} {p[1]:.1f} {(p[0] + q[0]) / 2:.1f} {(p[1] + q[1]) / 2:.1f} "
    return d + "Z"


def mud(w, h, seed):
    c = w / 2
    b = [outlined(blob(c, c, w * 0.3, 9, seed), MUD, 5, MUD_DARK)]
    for i, (dx, dy, r) in enumerate([(0.36, -0.3, 0.07), (-0.38, 0.28, 0.06), (0.3, 0.36, 0.05)][: 1 + seed % 3]):
        b.append(f'<circle cx="{c + dx * w:.1f}" cy="{c + dy * w:.1f}" r="{r * w:.1f}" fill="{MUD}" {st(3.5, MUD_DARK)}/>')
    b.append(f'<ellipse cx="{c - w * 0.08}" cy="{c - w * 0.1}" rx="{w * 0.09}" ry="{w * 0.05}" fill="{MUD_LIGHT}"/>')
    b.append(f'<circle cx="{c + w * 0.1}" cy="{c + w * 0.08}" r="{w * 0.035}" fill="{MUD_DARK}"/>')
    return "".join(b)


for _i in range(1, 5):
    art(f"gfx/SceneGameDayCare/NodaKotor{_i}.png", 70, 70)(lambda w, h, s=_i: mud(w, h, s))


def foam_cluster(w, h, circles):
    b = []
    for x, y, r in circles:
        b.append(f'<circle cx="{x * w:.1f}" cy="{y * h:.1f}" r="{r * w + 2.5:.1f}" fill="{FOAM_EDGE}"/>')
    for x, y, r in circles:
        b.append(f'<circle cx="{x * w:.1f}" cy="{y * h:.1f}" r="{r * w:.1f}" fill="#ffffff"/>')
    for x, y, r in circles:
        b.append(f'<circle cx="{(x - r * 0.35) * w:.1f}" cy="{(y - r * 0.35) * h:.1f}" r="{r * w * 0.28:.1f}" '
                 f'fill="#e4f6ff"/>')
    return "".join(b)


@art("gfx/SceneGameDayCare/Busa.png", 70, 70)
def busa(w, h):
    return foam_cluster(w, h, [(0.5, 0.5, 0.2), (0.3, 0.42, 0.15), (0.7, 0.42, 0.16), (0.42, 0.7, 0.15),
                               (0.66, 0.68, 0.14), (0.5, 0.26, 0.13), (0.22, 0.64, 0.1), (0.82, 0.6, 0.1)])


def drop(x, y, s):
    d = (f"M {x} {y - 1.0 * s} C {x + 0.2 * s} {y - 0.6 * s} {x + 0.62 * s} {y - 0.1 * s} {x + 0.62 * s} {y + 0.3 * s} "
         f"C {x + 0.62 * s} {y + 0.68 * s} {x + 0.32 * s} {y + 0.95 * s} {x} {y + 0.95 * s} "
         f"C {x - 0.32 * s} {y + 0.95 * s} {x - 0.62 * s} {y + 0.68 * s} {x - 0.62 * s} {y + 0.3 * s} "
         f"C {x - 0.62 * s} {y - 0.1 * s} {x - 0.2 * s} {y - 0.6 * s} {x} {y - 1.0 * s} Z")
    return (outlined(d, WATER, 4, WATER_DARK)
            + f'<ellipse cx="{x - 0.22 * s:.1f}" cy="{y + 0.2 * s:.1f}" rx="{0.12 * s:.1f}" ry="{0.22 * s:.1f}" fill="#fff" opacity="0.85"/>')


@art("gfx/SceneGameDayCare/Air.png", 60, 60)
def air(w, h):
    return drop(24, 32, 22) + drop(44, 20, 12) + drop(46, 46, 9)


def tuft(w, h, fill, dark):
    d = ("M 10 52 C 8 40 14 30 18 22 C 20 30 22 34 24 36 C 24 24 28 12 32 6 C 34 16 36 26 38 34 "
         "C 40 28 44 22 50 18 C 50 30 50 42 50 52 Z")
    return (outlined(d, fill, 5) + f'<path d="M 22 48 C 22 42 26 38 30 36 M 38 48 C 38 44 40 40 42 38" fill="none" '
            f'{st(3.5, dark)}/>')


@art("gfx/SceneGameDayCare/BuluBabi.png", 60, 60)
def bulu_babi(w, h):
    return tuft(w, h, PIG_DARK, "#d45c86")


@art("gfx/SceneGameDayCare/BuluBabiPerut.png", 60, 60)
def bulu_babi_perut(w, h):
    return tuft(w, h, PIG, PIG_DARK)


@art("gfx/SceneGameDayCare/BuluKuda.png", 60, 60)
def bulu_kuda(w, h):
    return tuft(w, h, HORSE_DARK, HORSE_SHADE)


@art("gfx/SceneGameDayCare/BuluSapi.png", 60, 60)
def bulu_sapi(w, h):
    return tuft(w, h, COW_WHITE, "#cfc8bd")


@art("gfx/SceneGameDayCare/Gelembung1.png", 60, 60)
def gelembung(w, h):
    return (f'<circle cx="30" cy="30" r="25" fill="#bff0ff" fill-opacity="0.45" stroke="{WATER_DARK}" stroke-width="3.5"/>'
            f'<path d="M 16 24 A 15 15 0 0 1 28 13" fill="none" stroke="#fff" stroke-width="5" stroke-linecap="round"/>'
            f'<circle cx="40" cy="40" r="3.5" fill="#fff" opacity="0.8"/>'
            f'<path d="M 18 40 A 14 14 0 0 0 30 46" fill="none" stroke="{PINK}" stroke-opacity="0.5" stroke-width="3"/>')


# ---------------------------------------------------------------- the room, the panel, tools and buttons

@art("gfx/SceneGameDayCare/Background.png", 1664, 768)
def background(w, h):
    floor = 560
    b = [f'<rect width="{w}" height="{floor}" fill="#bfeaf7"/>']
    for x in range(0, w + 1, 80):
        b.append(f'<path d="M {x} 0 L {x} {floor}" stroke="#a3dcef" stroke-width="5"/>')
    for y in range(0, floor, 80):
        b.append(f'<path d="M 0 {y} L {w} {y}" stroke="#a3dcef" stroke-width="5"/>')
    b.append(f'<rect y="{floor - 40}" width="{w}" height="40" fill="#7cc8e8"/>'
             f'<path d="M 0 {floor - 40} L {w} {floor - 40}" {st(6)}/>')
    b.append(f'<rect y="{floor}" width="{w}" height="{h - floor}" fill="{WOOD_LIGHT}"/>')
    for i, y in enumerate(range(floor, h, 52)):
        b.append(f'<path d="M 0 {y} L {w} {y}" {st(4, WOOD_DARK)}/>')
        for x in range(120 + (i % 2) * 160, w, 320):
            b.append(f'<path d="M {x} {y} L {x} {y + 52}" {st(4, WOOD_DARK)}/>')
    b.append(f'<path d="M 0 {floor} L {w} {floor}" {st(7)}/>')
    # a puddle under the animal and bubbles on the wall
    b.append(f'<ellipse cx="{561 + 320}" cy="{floor + 70}" rx="330" ry="48" fill="#8fdcf7" {st(6, "#5cc8f5")}/>')
    b.append(highlight_ellipse(781, floor + 56, 80, 10, 0.6))
    for x, y, r in [(300, 120, 34), (360, 210, 18), (1420, 150, 40), (1350, 250, 20), (1500, 320, 24),
                    (200, 330, 22), (1120, 90, 16), (620, 70, 20)]:
        b.append(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#fff" fill-opacity="0.35" stroke="#fff" stroke-width="4"/>'
                 f'<path d="M {x - r * 0.55} {y - r * 0.1} A {r * 0.6} {r * 0.6} 0 0 1 {x - r * 0.05} {y - r * 0.58}" '
                 f'fill="none" stroke="#fff" stroke-width="4" stroke-linecap="round"/>')
    # a rubber duck on the floor at the right
    dx, dy = 1330, floor + 110
    b.append(outlined(f"M {dx - 60} {dy} C {dx - 60} {dy - 40} {dx + 40} {dy - 44} {dx + 60} {dy - 10} "
                      f"C {dx + 60} {dy + 30} {dx - 60} {dy + 36} {dx - 60} {dy} Z", YELLOW, 6))
    b.append(f'<circle cx="{dx - 30}" cy="{dy - 50}" r="32" fill="{YELLOW}" {st(6)}/>')
    b.append(outlined(f"M {dx - 60} {dy - 52} L {dx - 84} {dy - 44} L {dx - 60} {dy - 36} Z", ORANGE, 5))
    b.append(eye(dx - 38, dy - 58, 6))
    return "".join(b)


@art("gfx/SceneGameDayCare/PanelAlatMandi.png", 150, 540)
def panel(w, h):
    return (f'<rect x="6" y="12" width="{w - 12}" height="{h - 18}" rx="40" fill="{BLUE_DARK}" {st(7)}/>'
            f'<rect x="6" y="6" width="{w - 12}" height="{h - 20}" rx="40" fill="{BLUE}" {st(7)}/>'
            f'<rect x="22" y="22" width="{w - 44}" height="{h - 52}" rx="28" fill="{CREAM}" {st(5)}/>'
            f'<path d="M 40 16 L {w - 40} 16" stroke="#fff" stroke-opacity="0.5" stroke-width="7" stroke-linecap="round"/>')


def soap_bar(cx, cy, s):
    return (outlined(f"M {cx - 40 * s} {cy - 18 * s} Q {cx - 40 * s} {cy - 30 * s} {cx - 26 * s} {cy - 30 * s} "
                     f"L {cx + 26 * s} {cy - 30 * s} Q {cx + 40 * s} {cy - 30 * s} {cx + 40 * s} {cy - 18 * s} "
                     f"L {cx + 40 * s} {cy + 18 * s} Q {cx + 40 * s} {cy + 30 * s} {cx + 26 * s} {cy + 30 * s} "
                     f"L {cx - 26 * s} {cy + 30 * s} Q {cx - 40 * s} {cy + 30 * s} {cx - 40 * s} {cy + 18 * s} Z",
                     PINK, 5 * s)
            + f'<rect x="{cx - 30 * s}" y="{cy - 22 * s}" width="{60 * s}" height="{14 * s}" rx="{7 * s}" fill="#ffb3d0"/>'
            + foam_cluster(1, 1, [(cx - 18 * s, cy - 30 * s, 10 * s), (cx, cy - 36 * s, 12 * s),
                                  (cx + 18 * s, cy - 30 * s, 9 * s)]))


def toothbrush_icon(cx, cy, s, angle=-30):
    return (f'<g transform="rotate({angle},{cx},{cy})">'
            + outlined(f"M {cx - 44 * s} {cy + 4 * s} L {cx + 40 * s} {cy + 4 * s} Q {cx + 50 * s} {cy + 10 * s} "
                       f"{cx + 40 * s} {cy + 16 * s} L {cx - 44 * s} {cy + 16 * s} Z", GREEN, 4 * s)
            + outlined(f"M {cx - 44 * s} {cy - 14 * s} L {cx - 10 * s} {cy - 14 * s} L {cx - 10 * s} {cy + 4 * s} "
                       f"L {cx - 44 * s} {cy + 4 * s} Z", WHITE, 4 * s)
            + "".join(f'<path d="M {cx + x * s} {cy - 12 * s} L {cx + x * s} {cy + 2 * s}" {st(2.5 * s, "#7fc8f0")}/>'
                      for x in (-38, -30, -22, -16))
            + '</g>')


def towel_icon(cx, cy, s):
    b = outlined(f"M {cx - 40 * s} {cy - 28 * s} L {cx + 40 * s} {cy - 28 * s} L {cx + 40 * s} {cy + 28 * s} "
                 f"L {cx - 40 * s} {cy + 28 * s} Z", "#7fd0f5", 5 * s)
    for y in (-12, 12):
        b += f'<path d="M {cx - 40 * s} {cy + y * s} L {cx + 40 * s} {cy + y * s}" {st(6 * s, WHITE)}/>'
    b += f'<path d="M {cx - 40 * s} {cy - 28 * s} L {cx + 40 * s} {cy - 28 * s} L {cx + 40 * s} {cy + 28 * s} L {cx - 40 * s} {cy + 28 * s} Z" fill="none" {st(5 * s)}/>'
    b += outlined(f"M {cx + 10 * s} {cy - 28 * s} L {cx + 40 * s} {cy - 28 * s} L {cx + 40 * s} {cy + 4 * s} Z",
                  "#b9e8fb", 4 * s)
    return b


def fur_brush_icon(cx, cy, s):
    b = outlined(f"M {cx + 20 * s} {cy - 6 * s} L {cx + 58 * s} {cy - 10 * s} Q {cx + 66 * s} {cy} {cx + 58 * s} "
                 f"{cy + 10 * s} L {cx + 20 * s} {cy + 8 * s} Z", WOOD, 4 * s)
    b += outlined(f"M {cx - 48 * s} {cy + 2 * s} C {cx - 48 * s} {cy - 24 * s} {cx + 30 * s} {cy - 24 * s} "
                  f"{cx + 30 * s} {cy + 2 * s} Z", WOOD_DARK, 4 * s)
    for i in range(8):
        x = cx - 42 * s + i * 9.5 * s
        b += f'<path d="M {x:.1f} {cy + 4 * s:.1f} L {x:.1f} {cy + 20 * s:.1f}" {st(4 * s, OL)}/>'
    b += highlight_ellipse(cx - 12 * s, cy - 12 * s, 20 * s, 4 * s, 0.5)
    return b


@art("gfx/SceneGameDayCare/ButtonDayCareSabun.png", 110, 110)
def button_sabun(w, h):
    return round_button(w, "#ffe07a", YELLOW_DARK, soap_bar(0, 4, 0.7))


@art("gfx/SceneGameDayCare/ButtonDayCareSikat.png", 110, 110)
def button_sikat(w, h):
    return round_button(w, "#8fe39a", GREEN_DARK, toothbrush_icon(0, 0, 0.85))


@art("gfx/SceneGameDayCare/ButtonDayCareHanduk.png", 110, 110)
def button_handuk(w, h):
    return round_button(w, "#ffb0cc", PINK_DARK, towel_icon(0, 0, 0.72))


@art("gfx/SceneGameDayCare/ButtonDayCareSikatBulu.png", 110, 110)
def button_sikat_bulu(w, h):
    return round_button(w, "#c9b3ff", PURPLE_DARK, fur_brush_icon(-4, 0, 0.72))


@art("gfx/SceneGameDayCare/Sabun.png", 110, 90)
def sabun(w, h):
    return soap_bar(55, 52, 1.15)


@art("gfx/SceneGameDayCare/Handuk.png", 160, 120)
def handuk(w, h):
    return towel_icon(80, 60, 1.8)


@art("gfx/SceneGameDayCare/SikatBulu.png", 130, 90)
def sikat_bulu(w, h):
    return fur_brush_icon(58, 46, 1.0)


@art("gfx/SceneGameDayCare/Shower.png", 160, 760)
def shower(w, h):
    b = [limb("M 80 770 C 40 640 130 520 80 400 C 40 300 110 220 84 150", 22, BLUE, 7),
         outlined("M 62 150 L 104 150 L 100 96 L 66 96 Z", "#d6e2ea", 6),
         outlined("M 24 96 Q 24 40 80 36 Q 136 40 136 96 Z", "#e8f1f6", 7),
         f'<path d="M 24 96 L 136 96" {st(7)}/>',
         highlight_ellipse(60, 60, 20, 8, 0.7, -20)]
    for i, x in enumerate(range(44, 125, 20)):
        b.append(f'<circle cx="{x}" cy="{82 - (i % 2) * 14}" r="4.5" fill="{WATER_DARK}"/>')
    b.append(drop(50, 18, 10) + drop(80, 12, 10) + drop(110, 18, 10))
    return "".join(b)


@art("gfx/SceneGameDayCare/ShowerAir.png", 200, 300)
def shower_air(w, h):
    b = []
    for i, x in enumerate(range(30, 180, 30)):
        b.append(f'<path d="M {100 + (x - 100) * 0.2} 300 Q {x} 150 {x + (x - 100) * 0.4} 10" fill="none" '
                 f'stroke="{WATER}" stroke-opacity="0.7" stroke-width="10" stroke-linecap="round"/>')
    return "".join(b)


# ---------------------------------------------------------------- tooth brushing

def mouth(face, lip, extra_top, extra_sides):
    """A close-up of an open mouth filling the 1664-wide picture; design x + 320 = picture x."""
    o = 320
    b = [f'<rect width="1664" height="768" fill="{face}"/>', extra_sides]
    cx, cy = 505 + o, 370
    b.append(f'<ellipse cx="{cx}" cy="{cy}" rx="420" ry="270" fill="{lip}" {st(10)}/>')
    b.append(f'<ellipse cx="{cx}" cy="{cy}" rx="370" ry="228" fill="{MOUTH}" {st(9)}/>')
    b.append(f'<clipPath id="inmouth"><ellipse cx="{cx}" cy="{cy}" rx="370" ry="228"/></clipPath>'
             f'<g clip-path="url(#inmouth)">')
    b.append(f'<ellipse cx="{cx}" cy="{cy + 190}" rx="260" ry="150" fill="{TONGUE}" {st(8)}/>'
             f'<path d="M {cx} {cy + 90} L {cx} {cy + 200}" {st(6, "#e0506f")}/>')
    # upper gum and teeth
    b.append(f'<path d="M {cx - 380} {cy - 240} L {cx + 380} {cy - 240} L {cx + 380} {cy - 150} '
             f'Q {cx} {cy - 100} {cx - 380} {cy - 150} Z" fill="{GUM}" {st(7)}/>')
    upper = [(220, 222, 58, 120), (300, 220, 62, 110), (380, 214, 64, 100), (460, 210, 64, 96),
             (540, 210, 64, 96), (620, 214, 64, 100), (700, 220, 62, 110), (780, 226, 58, 120)]
    for x, top_gap, tw, th in upper:
        x += o
        t = cy - 150 + (abs(x - o - 505) / 380) ** 2 * 40
        b.append(outlined(f"M {x - tw / 2} {t - 20} L {x + tw / 2} {t - 20} L {x + tw / 2} {t + th - 26} "
                          f"Q {x} {t + th + 6} {x - tw / 2} {t + th - 26} Z", TOOTH, 7))
        b.append(highlight_ellipse(x - tw * 0.2, t + 10, tw * 0.1, th * 0.25, 0.0))
    # lower gum and teeth
    b.append(f'<path d="M {cx - 380} {cy + 250} L {cx + 380} {cy + 250} L {cx + 380} {cy + 150} '
             f'Q {cx} {cy + 220} {cx - 380} {cy + 150} Z" fill="{GUM}" {st(7)}/>')
    lower = [(270, 62, 100), (360, 64, 96), (440, 64, 92), (520, 64, 92), (600, 64, 92), (680, 64, 96),
             (770, 62, 104)]
    for x, tw, th in lower:
        x += o
        base = cy + 150 + (1 - (abs(x - o - 505) / 380) ** 2) * 46
        b.append(outlined(f"M {x - tw / 2} {base + 20} L {x + tw / 2} {base + 20} L {x + tw / 2} {base - th + 26} "
                          f"Q {x} {base - th - 6} {x - tw / 2} {base - th + 26} Z", TOOTH, 7))
    b.append('</g>')
    b.append(f'<ellipse cx="{cx}" cy="{cy}" rx="370" ry="228" fill="none" {st(9)}/>')
    b.append(extra_top)
    return "".join(b)


def side_eyes(face_dark):
    b = ""
    for x in (200, 1464):
        b += (f'<ellipse cx="{x}" cy="170" rx="70" ry="80" fill="#fff" {st(8)}/>' + eye(x + (14 if x < 800 else -14), 180, 36))
        b += f'<path d="M {x - 60} 70 Q {x} 40 {x + 60} 70" fill="none" {st(9, face_dark)}/>'
    return b + cheeks(260, 1404, 420, 48)


@art("gfx/SceneGameDayCareToothBrush/Gambar1.png", 1664, 768)
def gambar_babi(w, h):
    snout = (f'<ellipse cx="825" cy="40" rx="190" ry="110" fill="{PIG_DARK}" {st(10)}/>'
             f'<ellipse cx="765" cy="40" rx="26" ry="44" fill="{OL}"/><ellipse cx="885" cy="40" rx="26" ry="44" fill="{OL}"/>')
    return mouth(PIG, PIG_DARK, snout, side_eyes(PIG_DARK))


@art("gfx/SceneGameDayCareToothBrush/Gambar2.png", 1664, 768)
def gambar_kuda(w, h):
    nose = (f'<path d="M 560 0 Q 825 150 1090 0 Z" fill="{HORSE_LIGHT}" {st(10)}/>'
            f'<ellipse cx="730" cy="40" rx="30" ry="40" fill="{OL}"/><ellipse cx="920" cy="40" rx="30" ry="40" fill="{OL}"/>')
    sides = side_eyes(HORSE_SHADE) + f'<path d="M 0 0 L 300 0 C 240 60 140 90 0 120 Z" fill="{MANE}" {st(8)}/>' \
        + f'<path d="M 1664 0 L 1364 0 C 1424 60 1524 90 1664 120 Z" fill="{MANE}" {st(8)}/>'
    return mouth(HORSE, HORSE_LIGHT, nose, sides)


@art("gfx/SceneGameDayCareToothBrush/Gambar3.png", 1664, 768)
def gambar_sapi(w, h):
    nose = (f'<ellipse cx="730" cy="40" rx="30" ry="40" fill="{MUZZLE_DARK}" {st(7)}/>'
            f'<ellipse cx="920" cy="40" rx="30" ry="40" fill="{MUZZLE_DARK}" {st(7)}/>')
    sides = (f'<path d="M 0 300 C 120 260 220 380 180 520 C 150 640 40 700 0 690 Z" fill="{SPOT}"/>'
             f'<path d="M 1664 250 C 1520 230 1450 360 1500 480 C 1540 560 1620 560 1664 540 Z" fill="{SPOT}"/>'
             + side_eyes(SPOT))
    face = f'<rect width="1664" height="768" fill="{COW_WHITE}"/>' \
        f'<rect x="270" y="0" width="1124" height="768" rx="300" fill="{MUZZLE}" {st(10)}/>'
    return mouth(COW_WHITE, MUZZLE, nose, face + sides)


def plaque(w, h, seed):
    c = (w / 2, h / 2)
    return (outlined(blob(c[0], c[1], min(w, h) * 0.4, 8, seed, 0.2), PLAQUE, 4.5, PLAQUE_DARK)
            + f'<circle cx="{c[0] - 8}" cy="{c[1] - 6}" r="5" fill="#f2e27a"/>'
            + f'<circle cx="{c[0] + 10}" cy="{c[1] + 6}" r="4" fill="{PLAQUE_DARK}"/>'
            + f'<circle cx="{c[0] + 4}" cy="{c[1] - 10}" r="3" fill="#9bbf3a"/>')


for _i in range(1, 9):
    art(f"gfx/SceneGameDayCareToothBrush/Kotoran{_i}.png", 70, 60)(lambda w, h, s=_i: plaque(w, h, s + 10))


@art("gfx/SceneGameDayCareToothBrush/Busa2.png", 60, 60)
def busa2(w, h):
    return foam_cluster(w, h, [(0.5, 0.52, 0.22), (0.3, 0.44, 0.16), (0.7, 0.44, 0.17), (0.44, 0.74, 0.15),
                               (0.68, 0.7, 0.14), (0.5, 0.26, 0.14)])


@art("gfx/SceneGameDayCareToothBrush/Sikat.png", 220, 120)
def sikat(w, h):
    b = [outlined("M 8 70 L 196 66 Q 216 78 196 100 L 8 100 Q 0 85 8 70 Z", GREEN, 6),
         f'<rect x="120" y="76" width="60" height="14" rx="7" fill="{GREEN_DARK}"/>',
         highlight_ellipse(70, 78, 50, 4, 0.5),
         outlined("M 10 30 L 130 30 L 130 70 L 10 70 Z", WHITE, 6)]
    for x in range(22, 125, 13):
        b.append(f'<path d="M {x} 34 L {x} 66" {st(5, "#7fc8f0")}/>')
    b.append(f'<path d="M 10 30 L 130 30" {st(6)}/>')
    b.append(foam_cluster(1, 1, [(30, 22, 12), (60, 16, 14), (92, 22, 12), (118, 24, 9)]))
    return "".join(b)


WIN = {1: ("Hebat!", "Great!"), 2: ("Pintar!", "Well Done!"), 3: ("Bagus Sekali!", "Very Good!"),
       4: ("Keren!", "Awesome!"), 5: ("Luar Biasa!", "Amazing!")}


def win_banner(w, h, text):
    b = [star(46, 62, 34, YELLOW, 5), star(w - 46, 62, 34, YELLOW, 5, rot=-80),
         star(90, 128, 16, PINK, 4), star(w - 90, 128, 16, BLUE, 4)]
    b.append(text_block(text, w / 2, 118, 104, [RED, ORANGE, YELLOW, GREEN, BLUE, PURPLE, PINK], 16,
                        shadow=6, max_w=w - 180, rot=[-5, 4, -3, 5], bob=3))
    return "".join(b)


for _n, (_id, _en) in WIN.items():
    art(f"gfx/SceneGameMemory/TextWin{_n}.png", 560, 160)(lambda w, h, t=_id: win_banner(w, h, t))
    art(f"gfx/SceneGameMemory/EN_TextWin{_n}.png", 560, 160)(lambda w, h, t=_en: win_banner(w, h, t))


# ---------------------------------------------------------------- checks

def check_cover():
    """Every spot and tuft centre lies on its animal: asserted against rough body outlines."""
    import sys
    bodies = {
        1: lambda x, y: ((x - 570) / 212) ** 2 + ((y - 330) / 216) ** 2 <= 1 or (x - 372) ** 2 + (y - 322) ** 2 <= 120 ** 2,
        2: lambda x, y: ((x - 572) / 190) ** 2 + ((y - 360) / 118) ** 2 <= 1 or (382 <= x <= 512 and 150 <= y <= 380)
        or ((x - 330) / 98) ** 2 + ((y - 190) / 70) ** 2 <= 1,
        3: lambda x, y: (352 <= x <= 808 and 186 <= y <= 490) or ((x - 300) / 92) ** 2 + ((y - 236) / 104) ** 2 <= 1,
    }
    bad = [(a, p) for a in (1, 2, 3) for p in SPOTS[a] + TUFTS[a] if not bodies[a](p[0], Y(p[1]))]
    if bad:
        sys.exit(f"spots off their animal: {bad}")


check_cover()
