"""Song screen, scene 2 (second verse): the pig pen with the hen house, grandfather leaning on the pen
wall, the hen on the roof, the mud pig, the pig at the trough, two pigs that pop up from below, straw."""
import random
from common import *  # noqa: F403
from scenery import hill, tree, flower, tuft, barn
from songfarm import *  # noqa: F403
from songrig import cut, single, Part
from songscene1 import wide, W1

HEAD2 = (849, 196, 0.75)   # grandfather's face centre and scale in scene 2
WALL_TOP = 362             # top rail of the pen wall (world y)


# ---------------------------------------------------------------- background

def pen_wall(x1, x2, top, bottom):
    """A wall of rounded wooden planks with a rail along its top."""
    b = []
    x = x1
    i = 0
    while x < x2:
        pw = 38
        t = top - 8 - (i % 2) * 5
        b.append(f'<path d="M {x} {bottom} L {x} {t + 10} Q {x + pw / 2} {t - 6} {x + pw} {t + 10} L {x + pw} {bottom} Z" '
                 f'fill="{WOOD_LIGHT if i % 2 else WOOD}" {st(5)}/>')
        b.append(f'<circle cx="{x + pw / 2}" cy="{top + 12}" r="3" fill="{WOOD_DARK}"/>')
        x += pw
        i += 1
    b.append(f'<rect x="{x1 - 10}" y="{top}" width="{x2 - x1 + 20}" height="18" rx="8" fill="{WOOD_DARK}" {st(5)}/>')
    b.append(f'<path d="M {x1} {top + 5} L {x2} {top + 5}" stroke="#fff" stroke-opacity="0.3" stroke-width="4"/>')
    return "".join(b)


def hen_house(cx, base, ridge):
    """Little red hen house; the hen stands on its ridge."""
    l, r, eave = cx - 92, cx + 92, ridge + 100
    b = [outlined(f"M {l + 12} {base} L {l + 12} {eave} L {r - 12} {eave} L {r - 12} {base} Z", CREAM, 6)]
    for i in range(1, 4):
        yy = eave + (base - eave) * i / 4
        b.append(f'<path d="M {l + 16} {yy:.1f} L {r - 16} {yy:.1f}" {st(3, "#e3d3b0")}/>')
    b.append(outlined(f"M {cx - 26} {base} L {cx - 26} {base - 46} Q {cx} {base - 76} {cx + 26} {base - 46} L {cx + 26} {base} Z", BROWN, 5))
    b.append(outlined(f"M {cx - 40} {base + 24} L {cx - 22} {base - 2} L {cx + 22} {base - 2} L {cx + 40} {base + 24} Z", WOOD_LIGHT, 5))
    for k in (0.35, 0.7):
        b.append(f'<path d="M {cx - 34 + 6 * k} {base + 24 * k} L {cx + 34 - 6 * k} {base + 24 * k}" {st(3, WOOD_DARK)}/>')
    b.append(f'<path d="M {cx} {eave + 14} c -10 -14 -26 -2 0 16 c 26 -18 10 -30 0 -16 Z" fill="{PINK}" {st(4)}/>')
    b.append(outlined(f"M {l + 12} {eave + 2} L {cx} {ridge + 16} L {r - 12} {eave + 2} Z", CREAM, 6))
    b.append(f'<circle cx="{cx}" cy="{ridge + 62}" r="13" fill="{WOOD_DARK}" {st(5)}/>')
    b.append(outlined(f"M {l - 8} {eave + 8} L {cx} {ridge} L {r + 8} {eave + 8} L {r - 6} {eave + 26} L {cx} {ridge + 30} "
                      f"L {l + 6} {eave + 26} Z", RED, 6))
    b.append(f'<path d="M {l + 4} {eave + 12} L {cx} {ridge + 10} L {r - 4} {eave + 12}" fill="none" '
             f'stroke="#fff" stroke-opacity="0.35" stroke-width="5" stroke-linejoin="round"/>')
    return "".join(b)


def draw_pen():
    b = [wide(hill(W1, 300, 18, 2.0, "#b5e47a", 5, phase=1.3))]
    for x, y, s, k in ((-260, 312, 48, 1), (-60, 306, 42, 0), (130, 312, 40, 1), (1040, 306, 46, 0), (1270, 312, 50, 1)):
        b.append(tree(x, y, s, k))
    b.append(barn(610, 338, 56))
    b.append(wide(hill(W1, 338, 8, 1.2, GRASS_LIGHT, 5, phase=0.4)))
    # grandfather behind the pen wall (head and arms are pictures of their own)
    b.append(farmer_torso(849, 262, 440, 80, "shirt2"))
    b.append(pen_wall(-340, 1364, WALL_TOP, 440))
    b.append(wide(hill(W1, 428, 5, 1.0, GRASS, 6, phase=2.0)))
    b.append(f'<ellipse cx="318" cy="450" rx="110" ry="14" fill="{SHADOW}" opacity="{SHADOW_OPACITY}"/>')
    b.append(hen_house(318, 446, 254))
    # mud puddle under the mud pig, a shadow under the trough
    b.append(f'<ellipse cx="527" cy="550" rx="184" ry="50" fill="{MUD}" {st(6)}/>')
    b.append(f'<ellipse cx="540" cy="556" rx="150" ry="34" fill="{MUD_DARK}" opacity="0.5"/>')
    b.append(f'<path d="M 392 536 Q 420 522 456 528" fill="none" {st(5, MUD_LIGHT)}/>'
             f'<path d="M 610 570 Q 650 576 684 560" fill="none" {st(5, MUD_LIGHT)}/>')
    for x, y, r in ((358, 520, 9), (700, 524, 7), (380, 582, 6), (690, 590, 10), (726, 548, 5)):
        b.append(f'<circle cx="{x}" cy="{y}" r="{r}" fill="{MUD}" {st(4)}/>')
    b.append(f'<ellipse cx="129" cy="578" rx="118" ry="14" fill="{SHADOW}" opacity="{SHADOW_OPACITY}"/>')
    rng = random.Random(9)
    cols = [PINK, WHITE, "#ffb347", PURPLE, "#ff5d5d", YELLOW]
    for i in range(46):
        x, y = rng.uniform(-330, 1350), rng.uniform(460, 765)
        if 320 < x < 740 and 480 < y < 620:
            continue
        b.append(flower(x, y, rng.uniform(8, 12), cols[i % len(cols)]) if i % 3 else tuft(x, y, 11))
    return "".join(b)


Part("Scene2Background", (512, 300), draw_pen, size=(1664, 600))


# ---------------------------------------------------------------- grandfather

cut("Scene2KakekKepala", lambda: farmer_head_at(*HEAD2))
cut("Scene2KakekTanganKanan", lambda: sleeve_arm((788, 285), (782, 350), (810, 356)) + hand(828, WALL_TOP + 2))
cut("Scene2KakekTanganKiri", lambda: sleeve_arm((908, 286), (916, 350), (888, 356)) + hand(870, WALL_TOP + 2))


# ---------------------------------------------------------------- the hen

def hen_body():
    b = []
    for x in (308, 328):
        b.append(f'<path d="M {x} 226 L {x} 244" {st(12)}/><path d="M {x} 226 L {x} 244" {st(5, ORANGE)}/>')
        b.append(f'<path d="M {x - 10} 247 L {x + 8} 247" {st(9)}/><path d="M {x - 10} 247 L {x + 8} 247" {st(4, ORANGE)}/>')
    for ang in (-30, 0, 30):   # three round tail feathers fanned up behind
        b.append(f'<g transform="rotate({ang},378,196)">'
                 + outlined("M 370 196 C 362 172 368 146 380 140 C 392 146 396 172 386 196 Z", WHITE if ang else "#f4efe6", 5) + '</g>')
    body = "M 276 196 C 276 166 300 156 326 158 C 356 160 378 170 386 192 C 392 220 370 238 332 238 C 296 238 276 222 276 196 Z"
    b.append(outlined(body, WHITE, 6))
    b.append(f'<path d="M 290 222 Q 330 240 372 218" fill="none" {st(4, "#ece4d6")}/>')
    b.append(highlight_ellipse(312, 172, 22, 7, 0.0))
    return "".join(b)


def hen_wing():
    d = "M 310 219 C 330 215 362 215 376 225 C 370 241 348 249 328 245 C 316 243 310 233 310 219 Z"
    return (outlined(d, "#f7f3ea", 5.5) + f'<path d="M 334 222 Q 340 232 334 240 M 352 220 Q 358 230 352 240" fill="none" {st(3.5, "#d9cfbd")}/>')


cut("Scene2AyamBadan", hen_body)
cut("Scene2AyamKepala", lambda: place(hen_head(), 296, 180))
cut("Scene2AyamSayap", hen_wing)


# ---------------------------------------------------------------- pigs

def mud_pig_body():
    body = "M 454 490 C 454 450 494 436 540 436 C 590 436 626 456 626 490 C 626 524 592 544 540 544 C 490 544 454 526 454 490 Z"
    b = [outlined(body, PIG, 6),
         f'<clipPath id="mudb"><path d="{body}"/></clipPath><g clip-path="url(#mudb)">'
         f'<path d="M 440 522 Q 480 510 510 522 Q 550 508 590 520 Q 612 512 640 522 L 640 560 L 440 560 Z" fill="{MUD}"/>'
         f'<circle cx="596" cy="470" r="10" fill="{MUD}"/><circle cx="570" cy="452" r="6" fill="{MUD}"/></g>',
         f'<path d="{body}" fill="none" {st(6)}/>',
         highlight_ellipse(560, 452, 30, 8, 0.45)]
    for x in (470, 508):
        b.append(pig_trotter(x, 538, 14))
    return "".join(b)


cut("Scene2BayanganBabiLumpur", lambda: blob_shadow(527, 540, 96, 17))
cut("Scene2BabiLumpurEkor", lambda: curly_tail(593, 450, 1.1))
cut("Scene2BabiLumpurBadan", mud_pig_body)
cut("Scene2BabiLumpurKepala", lambda: place(pig_face(mud=True), 486, 458))


def trough_pig_body():
    b = []
    for x in (12, 38, 100, 126):
        b.append(outlined(f"M {x - 10} 470 L {x - 10} 508 L {x + 10} 508 L {x + 10} 470 Z", PIG_DARK if x in (38, 126) else PIG, 5))
        b.append(f'<rect x="{x - 11}" y="504" width="22" height="11" rx="4" fill="{OL}"/>')
    b.append(place(curly_tail(0, 0), -10, 446, flip=True))
    b.append(ellipse(66, 452, 80, 46, PIG))
    b.append(highlight_ellipse(50, 426, 34, 8, 0.45))
    return "".join(b)


def trough():
    b = []
    for x in (44, 214):
        b.append(outlined(f"M {x - 10} 540 L {x - 14} 574 L {x + 14} 574 L {x + 10} 540 Z", WOOD_DARK, 5))
    # feed heaped above the rim
    for i in range(16):
        x = 40 + i * 11.5
        y = 486 - 6 * (1 - abs(i - 7.5) / 8)
        b.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="8" fill="{YELLOW}" {st(3.5)}/>')
    b.append(f'<circle cx="160" cy="480" r="13" fill="{RED}" {st(4)}/><path d="M 160 468 l 3 -8" {st(4, GREEN_DARK)}/>')
    b.append(outlined("M 20 488 L 238 488 L 222 560 L 36 560 Z", WOOD, 6))
    b.append(f'<rect x="14" y="482" width="230" height="16" rx="8" fill="{WOOD_LIGHT}" {st(5)}/>')
    b.append(f'<path d="M 40 522 L 218 522" {st(3, WOOD_DARK)}/>')
    for x in (46, 212):
        b.append(f'<circle cx="{x}" cy="540" r="4" fill="{WOOD_DARK}"/>')
    return "".join(b)


cut("Scene2BayanganBabi", lambda: blob_shadow(75, 499, 86, 17))
cut("Scene2BabiMakanBadan", trough_pig_body)
cut("Scene2BabiMakanKepala", lambda: place(pig_face(s=0.9), 100, 432))
cut("Scene2Makan", trough)


def pop_pig_body():
    """Drawn about the bottom-centre pivot: a pig standing up, front trotters raised."""
    b = [limb("M -66 -150 Q -96 -176 -96 -214", 26, PIG),
         pig_trotter(-96, -222, 15, -10),
         limb("M 76 -144 Q 118 -160 126 -198", 26, PIG),
         pig_trotter(128, -206, 15, 20),
         ellipse(-5, -102, 92, 96, PIG),
         ellipse(-5, -80, 56, 56, PIG_LIGHT, 0),
         highlight_ellipse(-40, -160, 26, 10, 0.45, -30)]
    return "".join(b)


cut("Scene2BabiPopBadan1", lambda: place(pop_pig_body(), 67, 827))
cut("Scene2BabiPopBadan2", lambda: place(pop_pig_body(), 955, 826, flip=True))
cut("Scene2BabiPopKepala1", lambda: place(pig_face(1.3), 113, 658))
cut("Scene2BabiPopKepala2", lambda: place(pig_face(1.3, bow=True), 910, 657, flip=True))


def straw_pile(w, h):
    b = []
    for i in range(9):
        x = 30 + i * 12.5
        ang = -40 + i * 10
        b.append(f'<path d="M {x} 36 l {ang * 0.3:.1f} -26" {st(9)}/><path d="M {x} 36 l {ang * 0.3:.1f} -26" {st(3.5, HAY)}/>')
    d = "M 8 84 C 10 50 40 24 80 24 C 120 24 150 50 152 84 Z"
    b.append(outlined(d, HAY, 6))
    b.append(f'<path d="M 30 60 Q 80 40 130 60" fill="none" {st(3, HAY_DARK)}/>'
             f'<path d="M 24 74 Q 80 58 138 74" fill="none" {st(3, HAY_DARK)}/>')
    b.append(highlight_ellipse(60, 40, 20, 6, 0.5, -10))
    return "".join(b)


single("Scene2Jerami", 160, 90, straw_pile)
