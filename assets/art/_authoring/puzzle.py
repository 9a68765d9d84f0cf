"""Magic puzzle (gfx/SceneGameMagicPuzzle/): the twelve animals in colour ("B") and as silhouettes ("A"),
the background, the tall frames behind the columns, the bottom panel and the gauge.

Every animal is drawn once; its silhouette is that same drawing passed through a filter that floods
one colour into its alpha, so the two outlines match to the pixel. Animals are side views (the frog
faces us) whose outer shapes differ: ears, horns, tails, bills, wool and legs tell them apart."""
import math
from common import *  # noqa: F403
from make_art import art
from scenery import hen, piglet, sky, hill, flower, tuft

AW, AH = 150, 120          # every animal picture (fits the row's 158 x 121 box unscaled)
SW = 5.0                   # outline width of the animals
SILHOUETTE = "#4a3b8c"     # deep indigo shadow
NAMES = ["kelinci", "ikan", "anjing", "burung", "domba", "ayam", "anak_bebek", "sapi", "babi", "bebek",
         "kuda", "katak"]


def E(cx, cy, rx, ry, fill, rot=0, sw=SW):
    tf = f' transform="rotate({rot},{cx},{cy})"' if rot else ""
    return f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{fill}" {st(sw)}{tf}/>'


def C(cx, cy, r, fill, sw=SW):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}" {st(sw)}/>'


def P(d, fill, sw=SW):
    return f'<path d="{d}" fill="{fill}" {st(sw)}/>'


def R(x, y, w, h, rx, fill, sw=SW):
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{rx}" fill="{fill}" {st(sw)}/>'


def eye(x, y, r=5.5):
    return (f'<ellipse cx="{x}" cy="{y}" rx="{r * 0.8}" ry="{r}" fill="{OL}"/>'
            f'<circle cx="{x + r * 0.3}" cy="{y - r * 0.4}" r="{r * 0.36}" fill="#fff"/>')


def cheek(x, y, r=5):
    return f'<circle cx="{x}" cy="{y}" r="{r}" fill="{PINK}" opacity="0.55"/>'


def smile(x, y, w, sw=3.2):
    return f'<path d="M {x - w} {y} Q {x} {y + w * 0.9} {x + w} {y}" fill="none" {st(sw)}/>'


def line(d, sw=3.2, color=OL):
    return f'<path d="{d}" fill="none" {st(sw, color)}/>'


def rabbit():
    F, IN = "#ece6f4", "#ffb3cc"
    b = [E(90, 28, 8.5, 25, F, -12), E(108, 30, 8.5, 24, F, 16),
         E(90, 30, 4, 17, IN, -12, 0), E(108, 32, 4, 16, IN, 16, 0),
         C(32, 84, 12, WHITE),
         E(68, 82, 38, 30, F),
         E(76, 110, 22, 7, F),
         C(100, 64, 22, F),
         E(104, 108, 9, 6, F),
         eye(106, 60), cheek(112, 72),
         f'<ellipse cx="121" cy="66" rx="4" ry="3" fill="{PINK_DARK}"/>',
         line("M 121 69 q -2 6 -7 6"),
         line("M 58 92 q 10 8 22 4", 3)]
    return "".join(b)


def fish():
    F, S, FIN = ORANGE, WHITE, "#ff7a1a"
    b = [P("M 36 60 L 8 30 Q 2 60 8 90 Z", FIN),
         P("M 48 36 Q 66 4 92 34 Z", FIN),
         P("M 64 86 Q 74 108 88 86 Z", FIN),
         E(76, 60, 50, 30, F),
         f'<path d="M 58 33 Q 48 60 58 87" fill="none" stroke="{S}" stroke-width="10"/>',
         f'<path d="M 88 32 Q 80 60 88 88" fill="none" stroke="{S}" stroke-width="10"/>',
         f'<ellipse cx="76" cy="60" rx="50" ry="30" fill="none" {st(SW)}/>',
         C(108, 52, 8, WHITE, 3), eye(109, 52, 5),
         smile(116, 68, 6), cheek(100, 66, 4)]
    return "".join(b)


def dog():
    F, D = "#e8a85e", "#9a5c2c"
    b = [line("M 34 96 Q 14 80 18 52", 14, OL), line("M 34 96 Q 14 80 18 52", 6, F),
         E(60, 78, 28, 34, F, -18),
         E(46, 98, 25, 16, F),
         R(74, 70, 14, 44, 7, F),
         E(56, 112, 14, 6, F), E(86, 112, 11, 6, F),
         C(94, 40, 24, F),
         E(116, 50, 16, 11, F),
         E(80, 44, 9, 19, D, 18),
         E(70, 70, 10, 14, WHITE, -18, 0),
         f'<ellipse cx="130" cy="45" rx="6" ry="5" fill="{OL}"/>',
         eye(100, 34), cheek(106, 48, 4),
         line("M 118 58 q 6 3 10 -2"),
         f'<path d="M 112 60 q 2 10 8 8" fill="{RED}" {st(2.5)}/>']
    return "".join(b)


def bird():
    F, BELLY, BEAK = BLUE, YELLOW, ORANGE
    b = [P("M 40 74 L 6 62 L 10 78 L 4 92 Z", BLUE_DARK),
         line("M 66 96 L 62 112 M 78 96 L 80 112", 4.5, ORANGE_DARK),
         line("M 54 112 L 70 112 M 74 112 L 90 112", 4, ORANGE_DARK),
         E(70, 74, 36, 26, F, -12),
         E(78, 84, 22, 14, BELLY, -12, 0),
         P("M 118 38 L 140 46 L 118 54 Z", BEAK),
         C(104, 46, 20, F),
         P("M 70 58 Q 40 8 22 20 Q 34 40 44 48 Q 30 46 28 54 Q 48 70 76 66 Z", BLUE_DARK),
         eye(108, 42), cheek(110, 54, 4)]
    return "".join(b)


def sheep():
    W, FACE = WHITE, "#5a4a60"
    legs = "".join(R(x, 82, 11, 32, 5, FACE) for x in (34, 50, 78, 94))
    cx, cy, rx, ry = 64, 62, 44, 28
    bumps = []
    for i in range(14):
        a = 2 * math.pi * i / 14
        bumps.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    wool_ol = "".join(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="13" fill="{OL}" {st(SW)}/>' for x, y in bumps)
    wool = "".join(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="13" fill="{W}"/>' for x, y in bumps)
    b = [legs, wool_ol, f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{OL}" {st(SW)}/>', wool,
         f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{W}"/>',
         f'<circle cx="50" cy="56" r="9" fill="#eef0f6"/><circle cx="76" cy="70" r="10" fill="#eef0f6"/>',
         E(104, 40, 8, 13, FACE, 60),
         E(122, 56, 14, 19, FACE, 25),
         C(114, 34, 9, W, 4), C(124, 30, 8, W, 4),
         f'<circle cx="126" cy="52" r="3.2" fill="#fff"/>', cheek(126, 64, 3.5),
         line("M 128 70 q 3 3 7 0", 2.6, "#fff")]
    return "".join(b)


def chicken():
    return hen(72, 116, 88)


def duckling():
    F, BILL = "#ffd93f", ORANGE
    b = [E(50, 110, 12, 5, BILL), E(78, 110, 12, 5, BILL),
         E(62, 86, 40, 26, F),
         P("M 24 80 L 10 66 L 26 72 Z", F),
         E(60, 86, 17, 10, YELLOW_DARK, -20, 3.5),
         line("M 92 18 q 2 -10 8 -12 M 96 20 q 6 -8 12 -6", 4, OL),
         line("M 92 18 q 2 -10 8 -12 M 96 20 q 6 -8 12 -6", 1.5, F),
         C(96, 46, 26, F),
         P("M 116 46 Q 140 42 140 52 Q 138 60 116 58 Z", BILL),
         eye(104, 40), cheek(106, 56, 4.5)]
    return "".join(b)


def cow():
    W, SPOT, MUZ, HORN = WHITE, OL, "#ffb3c4", "#fff1c9"
    legs = "".join(R(x, 78, 13, 36, 5, W) for x in (24, 40, 78, 94))
    hooves = "".join(f'<rect x="{x}" y="106" width="13" height="8" rx="3" fill="{OL}"/>' for x in (24, 40, 78, 94))
    b = [line("M 18 46 Q 8 60 10 80", 9, OL), line("M 18 46 Q 8 60 10 80", 3, W),
         E(10, 84, 5, 8, SPOT, 0, 3),
         legs, hooves,
         E(62, 94, 12, 7, MUZ, 0, 4),
         R(14, 36, 98, 54, 26, W),
         f'<path d="M 40 40 q 16 -4 18 12 q -4 16 -20 10 q -10 -8 2 -22 Z" fill="{SPOT}"/>',
         f'<path d="M 80 60 q 14 -6 18 8 q -2 14 -16 12 q -10 -6 -2 -20 Z" fill="{SPOT}"/>',
         P("M 112 20 Q 110 6 100 4", HORN, 4), P("M 132 22 Q 136 8 146 6", HORN, 4),
         E(104, 30, 11, 6, W, -25), E(140, 32, 11, 6, W, 25),
         E(122, 42, 18, 20, W),
         E(124, 60, 17, 11, MUZ),
         f'<circle cx="118" cy="60" r="2.6" fill="{OL}"/><circle cx="130" cy="60" r="2.6" fill="{OL}"/>',
         eye(115, 38, 4.8), eye(131, 38, 4.8)]
    return f'<g transform="translate(75,60) scale(0.93) translate(-78,-60)">{"".join(b)}</g>'


def pig():
    return piglet(75, 112, 80)


def duck():
    W, BILL = WHITE, ORANGE
    neck = "M 98 74 L 104 32"
    b = [P("M 56 112 L 48 104 L 64 104 Z", BILL, 3.5), P("M 82 112 L 74 104 L 90 104 Z", BILL, 3.5),
         line("M 56 96 L 56 106 M 82 96 L 82 106", 4, ORANGE_DARK),
         line(neck, 18 + 2 * SW),
         P("M 30 70 L 8 52 L 18 78 Z", W),
         E(66, 80, 42, 24, W),
         P("M 114 26 Q 142 24 144 32 Q 142 40 114 42 Z", BILL),
         C(104, 30, 16, W),
         line(neck, 18, W),
         line("M 44 76 Q 62 92 84 80", 3.5),
         eye(108, 26, 4.8), cheek(104, 38, 4)]
    return "".join(b)


def horse():
    F, MANE, HOOF = "#c07a40", "#5e3a1c", OL
    legs = "".join(R(x, 66, 11, 46, 5, F) for x in (28, 42, 80, 94))
    hooves = "".join(f'<rect x="{x}" y="106" width="11" height="8" rx="3" fill="{HOOF}"/>' for x in (28, 42, 80, 94))
    mane = "M 101 12 L 84 50"
    b = [P("M 26 54 Q 4 60 4 94 Q 14 80 20 78 Q 16 92 22 100 Q 28 74 32 62 Z", MANE),
         legs, hooves,
         E(62, 62, 40, 21, F),
         P("M 84 52 L 100 14 L 118 18 L 106 66 Z", F),
         f'<path d="M 84 52 L 100 14 L 118 18 L 106 66 Z" fill="{F}"/>',
         P("M 102 16 L 106 0 L 114 14 Z", F, 4),
         E(120, 32, 24, 12, F, 35),
         line(mane, 12 + 2 * 4), line(mane, 12, MANE),
         f'<circle cx="136" cy="46" r="2.6" fill="{OL}"/>',
         eye(114, 26, 4.6),
         line("M 126 48 q 4 3 8 2", 2.6)]
    return "".join(b)


def frog():
    F, FD = GREEN, GREEN_DARK
    b = [E(22, 102, 20, 11, F, -15), E(128, 102, 20, 11, F, 15),
         E(75, 82, 52, 32, F),
         C(48, 42, 19, F), C(102, 42, 19, F),
         E(75, 92, 30, 16, "#c8f0a0", 0, 0),
         C(48, 42, 12, WHITE, 3.5), C(102, 42, 12, WHITE, 3.5),
         eye(50, 44, 7), eye(104, 44, 7),
         f'<path d="M 46 70 Q 75 90 104 70" fill="none" {st(4)}/>',
         cheek(40, 72, 6), cheek(110, 72, 6),
         E(50, 110, 12, 6, F), E(100, 110, 12, 6, F),
         f'<circle cx="62" cy="56" r="2" fill="{FD}"/><circle cx="88" cy="56" r="2" fill="{FD}"/>']
    return "".join(b)


ANIMALS = [rabbit, fish, dog, bird, sheep, chicken, duckling, cow, pig, duck, horse, frog]


def silhouette_filter():
    return (f'<filter id="siluet" filterUnits="userSpaceOnUse" x="0" y="0" width="{AW}" height="{AH}">'
            f'<feFlood flood-color="{SILHOUETTE}" result="ink"/>'
            f'<feComposite in="ink" in2="SourceAlpha" operator="in"/></filter>')


def register_animal(n, draw):
    @art(f"gfx/SceneGameMagicPuzzle/Hewan{n}B.png", AW, AH)
    def coloured(w, h):
        return draw()

    @art(f"gfx/SceneGameMagicPuzzle/Hewan{n}A.png", AW, AH)
    def shadow(w, h):
        return f'<g filter="url(#siluet)">{draw()}</g>', silhouette_filter()


for _n, _draw in enumerate(ANIMALS, start=1):
    register_animal(_n, _draw)


def sparkle(x, y, r, fill="#fff", opacity=0.9):
    k = r * 0.25
    d = (f"M {x} {y - r} Q {x + k} {y - k} {x + r} {y} Q {x + k} {y + k} {x} {y + r} "
         f"Q {x - k} {y + k} {x - r} {y} Q {x - k} {y - k} {x} {y - r} Z")
    return f'<path d="{d}" fill="{fill}" opacity="{opacity}"/>'


@art("gfx/SceneGameMagicPuzzle/Background.png", 1664, 768)
def background(w, h):
    """A magic afternoon: lilac-to-peach sky, rainbow, sparkles and clouds, soft hills with flowers."""
    import random
    body, defs = sky(w, h, top="#8f7cf0", bottom="#ffd6ec")
    b = [body]
    cx, cy = w / 2, 820
    for i, col in enumerate([RED, ORANGE, YELLOW, GREEN, BLUE, PURPLE]):
        r = 760 - i * 34
        b.append(f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="none" stroke="{col}" stroke-width="34" opacity="0.45"/>')
    b.append(cloud(150, 130, 60))
    b.append(cloud(1480, 110, 55))
    b.append(cloud(1250, 300, 40))
    b.append(cloud(330, 330, 38))
    rng = random.Random(16)
    for _ in range(70):
        b.append(sparkle(rng.uniform(10, w - 10), rng.uniform(10, 560), rng.uniform(5, 14), "#fffbe0",
                         rng.uniform(0.5, 0.95)))
    b.append(hill(w, 600, 26, 1.4, "#b8e27a", 5, phase=0.8))
    b.append(hill(w, 668, 14, 2.1, GRASS, 6, phase=2.0))
    cols = [PINK, WHITE, "#ffb347", PURPLE, YELLOW]
    for i in range(36):
        x, y = rng.uniform(10, w - 10), rng.uniform(690, 765)
        b.append(flower(x, y, rng.uniform(9, 12), cols[i % len(cols)]) if i % 2 == 0 else tuft(x, y, 11))
    return "".join(b), defs


@art("gfx/SceneGameMagicPuzzle/BackgroundSiluet.png", 240, 250)
def frame(w, h):
    """A tall magic window behind one column. The screen shows it stretched to twice its height, so it
    is drawn 500 high and squeezed to half here: stretched, its rim and corners come out round."""
    H = 2 * h
    b = [R(8, 16, w - 16, H - 24, 46, PURPLE_DARK, 7), R(8, 8, w - 16, H - 24, 46, PURPLE, 7),
         R(24, 24, w - 48, H - 56, 32, "#f4eeff", 5),
         f'<rect x="36" y="{H - 64}" width="{w - 72}" height="12" rx="6" fill="#000" opacity="0.06"/>',
         f'<path d="M 60 16 L {w - 60} 16" stroke="#fff" stroke-opacity="0.45" stroke-width="7" stroke-linecap="round"/>']
    for x, y in ((16, 60), (w - 16, 60), (16, H - 70), (w - 16, H - 70), (w / 2, 16)):
        b.append(star(x, y, 11, YELLOW, 3))
    return f'<g transform="scale(1,0.5)">{"".join(b)}</g>'


@art("gfx/SceneGameMagicPuzzle/PanelGambarB.png", 900, 150)
def panel(w, h):
    """The wooden tray along the bottom edge that holds the row of animals."""
    b = [R(6, 14, w - 12, h, 38, WOOD_DARK, 7), R(6, 6, w - 12, h, 38, WOOD, 7),
         R(22, 22, w - 44, h, 26, CREAM, 5),
         f'<path d="M 50 14 L {w - 50} 14" stroke="#fff" stroke-opacity="0.4" stroke-width="6" stroke-linecap="round"/>']
    for x in (14, w - 14):
        b.append(f'<circle cx="{x}" cy="40" r="5" fill="{YELLOW}" {st(3)}/>')
    return "".join(b)


def gauge(w, h, inner):
    r = (h - 8) / 2
    return (f'<rect x="4" y="4" width="{w - 8}" height="{h - 8}" rx="{r}" fill="{inner}" {st(6)}/>')


@art("gfx/SceneGameMagicPuzzle/PengukurKosong.png", 600, 40)
def gauge_empty(w, h):
    return gauge(w, h, "#d9cff2") + \
        f'<rect x="14" y="{h / 2 + 2}" width="{w - 28}" height="6" rx="3" fill="#000" opacity="0.08"/>'


@art("gfx/SceneGameMagicPuzzle/PengukurPenuh.png", 600, 40)
def gauge_full(w, h):
    """The filled gauge: rainbow stripes with a shine and small stars; same outline as the empty one."""
    defs = linear("gaugeRainbow", [(0, RED), (0.2, ORANGE), (0.4, YELLOW), (0.6, GREEN), (0.8, BLUE), (1, PURPLE)],
                  0, 0, 1, 0)
    b = [gauge(w, h, "url(#gaugeRainbow)"),
         f'<path d="M 22 13 L {w - 22} 13" stroke="#fff" stroke-opacity="0.55" stroke-width="6" stroke-linecap="round"/>']
    for i in range(1, 10):
        b.append(sparkle(i * w / 10, h / 2 + 2, 7, "#fff", 0.85))
    return "".join(b), defs
