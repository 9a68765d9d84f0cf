"""The brand opening: sky and meadow, hopping clouds, the chick mascot Semba (body poses and feet),
the singing girl (poses and hands), the five brand letters, trademark sign, name label and particles."""
import random
from make_art import art
from common import *  # noqa: F403
from scenery import sky, hill, tree, flower, tuft, mirrored

CHICK = "#ffd93b"
CHICK_DARK = "#f2b600"
BEAK = "#ff8c1a"


@art("gfx/SceneOpening/Background1.png", 1664, 768)
def background1(w, h):
    body, defs = sky(w, h, top="#4fc0f2", bottom="#bdeeff")
    b = [body]
    c = w / 2
    b.append(rays(c, 560, 24, 0, 1100, "#ffffff", 0.12, 7.5))
    # rainbow over the stage
    for r, col in ((470, "#ff6b6b"), (440, "#ffa94d"), (410, "#ffe066"), (380, "#8ce99a"), (350, "#74c0fc"), (320, "#b197fc")):
        b.append(f'<path d="M {c - r} 560 A {r} {r} 0 0 1 {c + r} 560" fill="none" stroke="{col}" stroke-width="30" opacity="0.55"/>')
    b.append(hill(w, 500, 30, 3, "#a6dd72", 5, phase=0.8))
    b.append(tree(250, 520, 50, 0))
    b.append(tree(1420, 515, 55, 1))
    return "".join(b), defs


@art("gfx/SceneOpening/Background2.png", 1664, 286)
def background2(w, h):
    b = [hill(w, 52, 14, 1.5, GRASS_LIGHT, 6, phase=0.2, h=h + 20),
         hill(w, 120, 10, 2.0, GRASS, 6, phase=1.7, h=h + 20)]
    rng = random.Random(11)
    cols = [PINK, WHITE, "#ffb347", PURPLE, "#ff5d5d", YELLOW]
    for i in range(48):
        x, y = rng.uniform(10, w - 10), rng.uniform(150, 280)
        b.append(flower(x, y, rng.uniform(10, 14), cols[i % len(cols)]) if i % 3 else tuft(x, y, 13))
    for x, y in ((40, 70), (1620, 66), (300, 62), (1340, 64)):
        b.append(bush(x, y, 46))
    return "".join(b)


def bush(x, y, s):
    bumps = [(-0.8, 0.1, 0.55), (0, -0.2, 0.7), (0.8, 0.1, 0.55)]
    ol = "".join(f'<circle cx="{x + bx*s:.1f}" cy="{y + by*s:.1f}" r="{br*s:.1f}" fill="{OL}" {st(6)}/>' for bx, by, br in bumps)
    fl = "".join(f'<circle cx="{x + bx*s:.1f}" cy="{y + by*s:.1f}" r="{br*s:.1f}" fill="#5cb338"/>' for bx, by, br in bumps)
    return ol + fl + f'<circle cx="{x - s*0.2}" cy="{y - s*0.45}" r="{s*0.18}" fill="#fff" opacity="0.2"/>'


def cloud_face(cx, cy, s, happy):
    b = [cloud(cx, cy, s, sw=4.5)]
    ey = cy + s * 0.05
    if happy:
        b.append(f'<path d="M {cx - s*0.42} {ey} q {s*0.12} {-s*0.14} {s*0.24} 0 M {cx + s*0.18} {ey} q {s*0.12} {-s*0.14} {s*0.24} 0" fill="none" {st(4)}/>')
    else:
        b.append(f'<ellipse cx="{cx - s*0.3}" cy="{ey}" rx="{s*0.07}" ry="{s*0.1}" fill="{OL}"/>'
                 f'<ellipse cx="{cx + s*0.3}" cy="{ey}" rx="{s*0.07}" ry="{s*0.1}" fill="{OL}"/>')
    b.append(f'<circle cx="{cx - s*0.52}" cy="{ey + s*0.16}" r="{s*0.09}" fill="{PINK}" opacity="0.6"/>'
             f'<circle cx="{cx + s*0.52}" cy="{ey + s*0.16}" r="{s*0.09}" fill="{PINK}" opacity="0.6"/>')
    b.append(f'<path d="M {cx - s*0.12} {ey + s*0.14} Q {cx} {ey + s*(0.3 if happy else 0.24)} {cx + s*0.12} {ey + s*0.14}" '
             f'fill="{"#ff8f8f" if happy else "none"}" {st(3.5)}/>')
    return "".join(b)


@art("gfx/SceneOpening/Awan.png", 137, 151)
def awan(w, h):
    # two frames stacked: (0, 0, 137, 75) and (0, 76, 137, 75)
    f1 = cloud_face(68.5, 36, 52, False)
    f2 = f'<g transform="translate(68.5,112) scale(1.05,0.94) translate(-68.5,-112)">{cloud_face(68.5, 113, 52, True)}</g>'
    return (f'<clipPath id="a"><rect width="137" height="75"/></clipPath><clipPath id="b"><rect y="76" width="137" height="75"/></clipPath>'
            f'<g clip-path="url(#a)">{f1}</g><g clip-path="url(#b)">{f2}</g>')


# ---- Semba, the chick mascot ----

def chick(w, h, pose):
    cx, cy, r = 110, 168, 88
    b = []
    # wings behind the body edge
    if pose == 1:
        wl = "M 32 170 C 6 182 4 214 22 228 C 36 222 44 204 46 186 Z"
        wr = "M 188 170 C 214 182 216 214 198 228 C 184 222 176 204 174 186 Z"
    else:
        wl = "M 34 160 C 6 142 -2 110 10 96 C 30 104 44 126 48 150 Z"
        wr = "M 186 160 C 214 142 222 110 210 96 C 190 104 176 126 172 150 Z"
    b.append(outlined(wl, CHICK_DARK, 6))
    b.append(outlined(wr, CHICK_DARK, 6))
    # tuft
    b.append(outlined("M 104 86 C 92 62 96 40 110 32 C 108 50 116 60 124 64 C 128 48 142 44 148 50 C 134 56 128 72 124 88 Z",
                      CHICK_DARK, 6))
    b.append(f'<ellipse cx="{cx}" cy="{cy}" rx="{r}" ry="{r * 0.98}" fill="{CHICK}" {st(6.5)}/>')
    b.append(f'<ellipse cx="{cx}" cy="{cy + 42}" rx="{r * 0.6}" ry="{r * 0.4}" fill="#fff2a8"/>')
    b.append(highlight_ellipse(cx - 44, cy - 48, 22, 12, 0.55, -35))
    # eyes
    ey = cy - 22
    for ex in (cx - 32, cx + 32):
        if pose == 1:
            b.append(f'<ellipse cx="{ex}" cy="{ey}" rx="15" ry="19" fill="{OL}"/><circle cx="{ex + 5}" cy="{ey - 7}" r="6" fill="#fff"/>'
                     f'<circle cx="{ex - 5}" cy="{ey + 7}" r="2.5" fill="#fff"/>')
        else:
            b.append(f'<path d="M {ex - 14} {ey + 4} Q {ex} {ey - 16} {ex + 14} {ey + 4}" fill="none" {st(7)}/>')
    b.append(f'<circle cx="{cx - 58}" cy="{cy + 6}" r="13" fill="{PINK}" opacity="0.6"/><circle cx="{cx + 58}" cy="{cy + 6}" r="13" fill="{PINK}" opacity="0.6"/>')
    # beak
    if pose == 1:
        b.append(outlined(f"M {cx - 20} {cy + 2} Q {cx} {cy - 10} {cx + 20} {cy + 2} Q {cx} {cy + 24} {cx - 20} {cy + 2} Z", BEAK, 5))
    else:
        b.append(outlined(f"M {cx - 22} {cy - 2} Q {cx} {cy - 14} {cx + 22} {cy - 2} L {cx} {cy + 6} Z", BEAK, 5))
        b.append(outlined(f"M {cx - 18} {cy + 8} L {cx + 18} {cy + 8} Q {cx} {cy + 40} {cx - 18} {cy + 8} Z", BEAK, 5))
        b.append(f'<path d="M {cx - 10} {cy + 14} L {cx + 10} {cy + 14} Q {cx} {cy + 28} {cx - 10} {cy + 14} Z" fill="#d94a3a"/>')
    return "".join(b)


for _pose in (1, 2):
    art(f"gfx/SceneOpening/Semba{_pose}.png", 220, 300)(lambda w, h, pose=_pose: chick(w, h, pose))


def chick_foot(w, h, flip):
    """A short leg and three round toes spread on the ground, seen from the front."""
    leg = f'<path d="M 35 11 L 35 24" {st(17)}/><path d="M 35 11 L 35 24" {st(8, BEAK)}/>'
    toes = "".join(f'<path d="M 35 26 L {35 + dx} {40 + dy}" {st(19)}/>' for dx, dy in ((-22, 0), (0, 4), (22, 0)))
    toes += "".join(f'<path d="M 35 26 L {35 + dx} {40 + dy}" {st(10, BEAK)}/>' for dx, dy in ((-22, 0), (0, 4), (22, 0)))
    toes += f'<circle cx="35" cy="28" r="9" fill="{BEAK}"/>'
    return mirrored(leg + toes, w / 2, flip)


@art("gfx/SceneOpening/SembaKakiKanan.png", 70, 50)
def foot_right(w, h):
    return chick_foot(w, h, False)


@art("gfx/SceneOpening/SembaKakiKiri.png", 70, 50)
def foot_left(w, h):
    return chick_foot(w, h, True)


# ---- the singing girl ----

HAIR = "#7a4421"
DRESS = "#ff6fa8"
DRESS_DARK = "#e04585"


def girl(w, h, pose):
    cx = 110
    b = []
    # pigtails
    for sx in (-1, 1):
        x = cx + sx * 78
        b.append(f'<ellipse cx="{x}" cy="76" rx="26" ry="30" fill="{HAIR}" {st(6)} transform="rotate({sx * 20},{x},76)"/>')
        b.append(f'<circle cx="{cx + sx * 60}" cy="56" r="11" fill="{YELLOW}" {st(4.5)}/>')
    # legs and shoes
    b.append(f'<path d="M 88 258 L 88 282 M 132 258 L 132 282" {st(22)}/><path d="M 88 258 L 88 282 M 132 258 L 132 282" {st(12, SKIN)}/>')
    b.append(outlined("M 66 294 C 64 280 74 276 94 278 C 100 282 100 290 98 296 Z", RED, 5))
    b.append(outlined("M 154 294 C 156 280 146 276 126 278 C 120 282 120 290 122 296 Z", RED, 5))
    # dress
    b.append(outlined("M 70 168 L 150 168 C 166 200 186 236 196 264 C 150 276 70 276 24 264 C 34 236 54 200 70 168 Z", DRESS, 6))
    b.append(f'<path d="M 30 252 C 80 264 140 264 190 252" fill="none" {st(5, "#fff")}/>')
    for x, y in ((80, 214), (124, 236), (150, 206), (60, 246), (106, 194)):
        b.append(f'<circle cx="{x}" cy="{y}" r="6" fill="#fff" opacity="0.85"/>')
    b.append(outlined("M 76 168 L 144 168 L 132 190 L 88 190 Z", "#fff", 5))
    # puffed sleeves: the arms (separate pictures) turn about points hidden under them
    for x in (46, 174):
        b.append(f'<circle cx="{x}" cy="168" r="25" fill="{DRESS}" {st(6)}/>')
        b.append(f'<path d="M {x - 14} 160 Q {x} 150 {x + 14} 160" fill="none" stroke="#fff" stroke-opacity="0.5" stroke-width="5" stroke-linecap="round"/>')
    # head
    b.append(f'<circle cx="{cx}" cy="100" r="70" fill="{SKIN}" {st(6)}/>')
    b.append(outlined("M 44 96 C 40 48 72 28 110 28 C 150 28 182 50 176 98 C 164 72 142 62 124 66 "
                      "C 126 76 120 82 112 86 C 112 74 104 66 92 64 C 74 70 56 80 44 96 Z", HAIR, 6))
    b.append(f'<circle cx="64" cy="120" r="12" fill="{PINK}" opacity="0.55"/><circle cx="156" cy="120" r="12" fill="{PINK}" opacity="0.55"/>')
    if pose == 1:
        for ex in (84, 136):
            b.append(f'<ellipse cx="{ex}" cy="104" rx="10" ry="14" fill="{OL}"/><circle cx="{ex + 4}" cy="99" r="4.5" fill="#fff"/>')
        b.append(f'<ellipse cx="{cx}" cy="138" rx="13" ry="15" fill="#b83a3a" {st(5)}/>')
        b.append(f'<ellipse cx="{cx}" cy="144" rx="7" ry="5" fill="#ff8f8f"/>')
    else:
        for ex in (84, 136):
            b.append(f'<path d="M {ex - 12} 106 Q {ex} 92 {ex + 12} 106" fill="none" {st(6.5)}/>')
        b.append(outlined(f"M {cx - 22} 128 Q {cx} 124 {cx + 22} 128 Q {cx + 18} 156 {cx} 156 Q {cx - 18} 156 {cx - 22} 128 Z", "#b83a3a", 5))
        b.append(f'<path d="M {cx - 10} 148 Q {cx} 140 {cx + 10} 148 Q {cx} 154 {cx - 10} 148 Z" fill="#ff8f8f"/>')
    b.append(highlight_ellipse(78, 56, 14, 7, 0.35, -25))
    return "".join(b)


for _pose in (1, 2):
    art(f"gfx/SceneOpening/Nyanyi{_pose}.png", 220, 300)(lambda w, h, pose=_pose: girl(w, h, pose))


def arm(shoulder, hand, flip):
    sx, sy = shoulder
    hx, hy = hand
    d = f"M {sx} {sy} Q {(sx + hx) / 2 + (8 if flip else -8)} {(sy + hy) / 2 + 14} {hx} {hy}"
    g = f'<path d="{d}" fill="none" {st(30)}/><path d="{d}" fill="none" {st(18, SKIN)}/>'
    # open hand with fingers
    fingers = "".join(f'<ellipse cx="{hx + dx}" cy="{hy + dy}" rx="5.5" ry="9" fill="{SKIN}" {st(4.5)} '
                      f'transform="rotate({a},{hx + dx},{hy + dy})"/>'
                      for dx, dy, a in ((-11, -10, -25), (-3, -15, -8), (6, -15, 8), (13, -9, 28)))
    g += fingers + f'<circle cx="{hx}" cy="{hy}" r="14" fill="{SKIN}" {st(5)}/>'
    return g


@art("gfx/SceneOpening/NyanyiTanganKanan.png", 80, 100)
def hand_right(w, h):
    # shoulder at (72, 40): the pivot the opening turns the arm about
    return arm((76, 44), (24, 28), False)


@art("gfx/SceneOpening/NyanyiTanganKiri.png", 80, 100)
def hand_left(w, h):
    # shoulder at (12, 85): the pivot the opening turns the arm about
    return arm((4, 86), (54, 30), True)


# ---- the brand letters ----

def letter(ch, w, h, fill, tilt):
    from textpath import glyphs
    gl, tw, cap = glyphs(ch, "dosis", 100)
    d = gl[0][0]
    s = (h - 40) / cap
    sx = min(s * 1.18, (w - 26) / tw)          # a little wider than the font: chunkier letters
    x0 = (w - tw * sx) / 2
    y0 = (h - 8) / 2 + cap * s / 2
    tf = f"rotate({tilt},{w/2},{h/2}) translate({x0:.1f},{y0:.1f}) scale({sx:.4f},{s:.4f})"
    sw = 14 / s
    return (f'<path transform="translate(0,7) {tf}" d="{d}" fill="{OL}" {st(sw)}/>'
            f'<path transform="{tf}" d="{d}" fill="{OL}" {st(sw)}/>'
            f'<path transform="{tf}" d="{d}" fill="{fill}"/>'
            f'<g opacity="0.4"><clipPath id="top"><rect width="{w}" height="{h * 0.42}"/></clipPath>'
            f'<path clip-path="url(#top)" transform="{tf}" d="{d}" fill="#fff"/></g>')


# letter, picture size, colour, tilt in degrees
BRAND_LETTERS = (("S", "HurufS", 150, 160, RED, -6), ("E", "HurufE", 140, 160, ORANGE, 4),
                 ("M", "HurufM", 170, 165, YELLOW, -3), ("B", "HurufB", 145, 160, GREEN, 5),
                 ("A", "HurufA2", 155, 160, BLUE, -5))
for _ch, _name, _w, _h, _fill, _tilt in BRAND_LETTERS:
    art(f"gfx/SceneOpening/{_name}.png", _w, _h)(
        lambda w, h, ch=_ch, fill=_fill, tilt=_tilt: letter(ch, w, h, fill, tilt))


@art("gfx/SceneOpening/TM.png", 40, 40)
def tm(w, h):
    return text_block("TM", w / 2, 28, 22, [WHITE], 5, spacing=0.5)


@art("gfx/SceneOpening/Label.png", 420, 70)
def label(w, h):
    b = [f'<rect x="5" y="7" width="{w - 10}" height="{h - 14}" rx="{(h - 14) / 2}" fill="{PURPLE_DARK}" {st(6)}/>',
         f'<rect x="5" y="3" width="{w - 10}" height="{h - 14}" rx="{(h - 14) / 2}" fill="{PURPLE}" {st(6)}/>',
         f'<path d="M 34 16 L {w - 34} 16" stroke="#fff" stroke-opacity="0.4" stroke-width="6" stroke-linecap="round"/>',
         text_block("kids songs & games", w / 2, 46, 36, [WHITE], 6, spacing=1, max_w=w - 60)]
    return "".join(b)


# ---- particles of the letter burst ----

@art("gfx/SceneOpening/Partikel1.png", 48, 48)
def partikel1(w, h):
    return (f'<circle cx="24" cy="24" r="23" fill="url(#g)"/>' + star(24, 25, 17, "#ffe14d", 0, 0.46),
            radial("g", [(0, "#fff6b0", 0.9), (0.5, "#ffc21a", 0.35), (1, "#ffc21a", 0)]))


@art("gfx/SceneOpening/Partikel2.png", 48, 48)
def partikel2(w, h):
    c, r = 24, 22
    d = (f"M {c} {c - r} Q {c + r*0.2} {c - r*0.2} {c + r} {c} Q {c + r*0.2} {c + r*0.2} {c} {c + r} "
         f"Q {c - r*0.2} {c + r*0.2} {c - r} {c} Q {c - r*0.2} {c - r*0.2} {c} {c - r} Z")
    return (f'<circle cx="24" cy="24" r="23" fill="url(#g)"/><path d="{d}" fill="#ffd6ea"/>',
            radial("g", [(0, "#ffffff", 0.9), (0.4, "#ff8fc4", 0.4), (1, "#ff8fc4", 0)]))


@art("gfx/SceneOpening/Partikel3.png", 48, 48)
def partikel3(w, h):
    d = "M 24 40 C 10 30 4 22 6 14 C 8 6 18 4 24 12 C 30 4 40 6 42 14 C 44 22 38 30 24 40 Z"
    return outlined(d, PINK, 4) + highlight_ellipse(15, 15, 5, 3, 0.6, -30)
