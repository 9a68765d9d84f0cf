"""Song screen, scene 1 (first verse): sky, meadow with the windmill, grandfather with his rake, three
cows, hay bales, bush, clouds, and the cow that peeks in from the corners."""
import random
from common import *  # noqa: F403
from scenery import sky, sun, hill, tree, flower, tuft, fence, barn, silo
from songfarm import *  # noqa: F403
from songrig import cut, single, Part

W1 = 1664


def wide(g):
    """A drawing made for a 1664-wide picture (x from 0), moved into world x (-320 to 1344)."""
    return f'<g transform="translate(-320,0)">{g}</g>'


# ---------------------------------------------------------------- backgrounds

def draw_sky():
    body, defs = sky(W1, 768, id_="sky1")
    return f'<defs>{defs}</defs>' + wide(body) + sun(110, 198, 52)


def draw_meadow():
    """Far hills with trees, the windmill's tower on the middle hill, fences, flowers."""
    b = [wide(hill(W1, 300, 22, 2.2, "#b5e47a", 5, phase=0.5))]
    for x, y, s, k in ((-230, 318, 46, 0), (40, 310, 40, 1), (660, 318, 44, 0), (1000, 312, 50, 1), (1290, 318, 46, 0)):
        b.append(tree(x, y, s, k))
    b.append(silo(1240, 420, 60))
    b.append(barn(1120, 430, 62))
    b.append(wide(hill(W1, 405, 16, 1.4, GRASS_LIGHT, 6, phase=2.4)))
    b.append(windmill_tower(318, 385, 486))
    b.append(fence(-340, 170, 470, 44))
    b.append(fence(640, 1364, 470, 44))
    rng = random.Random(21)
    cols = [PINK, WHITE, "#ffb347", PURPLE, "#ff5d5d", YELLOW]
    for i in range(30):
        x, y = rng.uniform(-330, 1350), rng.uniform(490, 565)
        b.append(flower(x, y, rng.uniform(7, 9), cols[i % len(cols)]) if i % 2 else tuft(x, y, 9))
    return "".join(b)


def windmill_tower(x, hub_y, base_y):
    """Cream tower with a red cap; the wheel (a picture of its own) turns on the hub."""
    top = hub_y + 22
    b = [outlined(f"M {x - 70} {base_y} L {x - 38} {top} L {x + 38} {top} L {x + 70} {base_y} Z", "#cfd8e6", 6)]
    for i in range(1, 4):
        yy = top + (base_y - top) * i / 4
        half = 38 + 32 * i / 4
        b.append(f'<path d="M {x - half + 6} {yy:.1f} L {x + half - 6} {yy:.1f}" {st(3, "#aab4c6")}/>')
    b.append(outlined(f"M {x - 16} {base_y} L {x - 16} {base_y - 34} Q {x} {base_y - 50} {x + 16} {base_y - 34} L {x + 16} {base_y} Z", WOOD, 5))
    b.append(f'<circle cx="{x}" cy="{top + 40}" r="11" fill="{SKY_TOP}" {st(5)}/>')
    b.append(outlined(f"M {x - 46} {top + 4} Q {x - 48} {hub_y - 34} {x} {hub_y - 40} Q {x + 48} {hub_y - 34} {x + 46} {top + 4} Z", RED, 6))
    b.append(f'<rect x="{x - 50}" y="{top - 2}" width="100" height="12" rx="6" fill="{RED_DARK}" {st(5)}/>')
    return "".join(b)


def draw_near_ground():
    b = [wide(hill(W1, 578, 7, 1.6, GRASS, 6, phase=1.1))]
    rng = random.Random(5)
    cols = [PINK, WHITE, "#ffb347", PURPLE, "#ff5d5d", YELLOW]
    for i in range(44):
        x, y = rng.uniform(-330, 1350), rng.uniform(628, 765)
        b.append(flower(x, y, rng.uniform(9, 12), cols[i % len(cols)]) if i % 3 else tuft(x, y, 12))
    return "".join(b)


Part("Scene1Background1", (512, 384), draw_sky, size=(1664, 768))
Part("Scene1Background2", (512, 260), draw_meadow, size=(1664, 640))
Part("Scene1Background3", (512, 101), draw_near_ground, size=(1664, 202))


# ---------------------------------------------------------------- windmill wheel, clouds, hay, bush, shadows

def windmill_wheel(w, h):
    c = w / 2
    b = []
    for i in range(4):
        g = []
        g.append(f'<path d="M {c} {c} L {c} {c - 140}" {st(16)}/><path d="M {c} {c} L {c} {c - 140}" {st(8, WOOD_DARK)}/>')
        x0, y0, sw_, sh = c + 6, c - 136, 40, 104
        g.append(f'<rect x="{x0}" y="{y0}" width="{sw_}" height="{sh}" rx="6" fill="{CREAM}" {st(5)}/>')
        for k in range(1, 4):
            g.append(f'<path d="M {x0} {y0 + sh * k / 4:.1f} L {x0 + sw_} {y0 + sh * k / 4:.1f}" {st(3, WOOD)}/>')
        g.append(f'<path d="M {x0 + sw_ / 2} {y0} L {x0 + sw_ / 2} {y0 + sh}" {st(3, WOOD)}/>')
        b.append(f'<g transform="rotate({i * 90 + 12},{c},{c})">{"".join(g)}</g>')
    b.append(f'<circle cx="{c}" cy="{c}" r="20" fill="{YELLOW}" {st(6)}/><circle cx="{c}" cy="{c}" r="7" fill="{ORANGE}" {st(3.5)}/>')
    return "".join(b)


def cloud_picture(w, h):
    from opening import cloud_face
    return cloud_face(w / 2, 64, 90, True)


single("Scene1Kincir", 300, 300, windmill_wheel)
single("Scene1Awan", 240, 120, cloud_picture)
single("Scene1Jerami", 120, 94, lambda w, h: hay_bale(w / 2, 90, 108, 80))
single("Scene1Semak", 200, 110, lambda w, h: bush(100, 64, 66))
single("Scene1BayanganGaru", 120, 30, lambda w, h: blob_shadow(w / 2, h / 2, 56, 12))
single("Scene1BayanganKakek", 220, 50, lambda w, h: blob_shadow(w / 2, h / 2, 104, 21))
single("Scene1BayanganSapi", 200, 40, lambda w, h: blob_shadow(w / 2, h / 2, 96, 17))


# ---------------------------------------------------------------- grandfather

def kakek_body():
    return farmer_legs(513, 462, 596, 622) + farmer_torso(513, 324, 470, 74, "shirt1")


def kakek_right_arm():
    return sleeve_arm((455, 358), (430, 430), (434, 468)) + hand(432, 488)


def kakek_left_arm():
    return rake((650, 330), (690, 598), 42) + sleeve_arm((580, 358), (600, 440), (644, 436)) + hand(664, 432)


cut("Scene1KakekTanganKanan", kakek_right_arm)
cut("Scene1KakekTanganKiri", kakek_left_arm)
cut("Scene1KakekBadan", kakek_body)
cut("Scene1KakekKepala", lambda: farmer_head_at(512, 263, 0.88))


# ---------------------------------------------------------------- cows

SPOTS1 = [(-52, -18, 22), (18, 8, 17), (62, -30, 14), (-12, -40, 10)]
SPOTS3 = [(-40, 0, 20), (30, -26, 18), (70, 14, 12), (-74, -34, 10)]

cut("Scene1Sapi1Ekor", lambda: cow_tail((52, 540), -26, 52))
cut("Scene1Sapi1Badan", lambda: place(cow_side_body(SPOTS1), 136, 532))
cut("Scene1Sapi1Kepala", lambda: place(cow_head(), 174, 488, 0.9))
cut("Scene1Sapi2Badan", lambda: place(cow_front_body(), 362, 542, 0.85))
cut("Scene1Sapi2Kepala", lambda: place(cow_head(COW_TAN, blaze=WHITE, ear=COW_TAN), 364, 524, 0.85))
cut("Scene1Sapi3ekor", lambda: cow_tail((962, 566), 24, 36))
cut("Scene1Sapi3Badan", lambda: place(cow_side_body(SPOTS3), 878, 534, flip=True))
cut("Scene1Sapi3Kepala", lambda: place(cow_head(bell=True), 814, 491, 0.9, flip=True))


def peeking_cow(w, h):
    """A cow rising from the bottom edge with its hooves on it (mirrored and turned by the screen)."""
    b = [outlined(f"M 62 {h + 8} C 66 150 76 120 110 120 C 144 120 154 150 158 {h + 8} Z", COW_WHITE, 6),
         f'<path d="M 70 {h} C 74 176 92 168 100 190 C 104 204 92 {h} 92 {h} Z" fill="{SPOT}"/>']
    for x in (38, 182):
        b.append(outlined(f"M {x - 22} {h - 4} L {x - 20} {h - 26} Q {x} {h - 40} {x + 20} {h - 26} L {x + 22} {h - 4} Z", "#6b4a33", 5))
        b.append(f'<path d="M {x} {h - 34} L {x} {h - 8}" {st(4)}/>')
    b.append(place(cow_head(), 110, 96, 1.1))
    return "".join(b)


single("Safi2", 220, 220, peeking_cow)
