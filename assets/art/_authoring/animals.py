"""Farm animals drawn face on (or in a plain side view where that is how a small child knows them),
each centred on (0, 0) and fitting a box of about 130 x 130: the memory cards' pictures and the game
chooser's icons use them."""
from common import *  # noqa: F403
from songfarm import cow_head, pig_face, hen_head, eye, cheeks, place, ellipse
import opening

GREY = "#b9bec7"
GREY_DARK = "#8d939c"
GREY_LIGHT = "#e3e6ea"
TAN = "#e0a060"
TAN_DARK = "#b8733c"
ORANGE_CAT = "#ffa23a"
INNER_EAR = "#ffb3c4"


def smile(y, half, sw=5):
    return f'<path d="M {-half} {y} Q 0 {y + half * 0.9} {half} {y}" fill="none" {st(sw)}/>'


def nose(y, rx, ry, fill=OL):
    return f'<ellipse cx="0" cy="{y}" rx="{rx}" ry="{ry}" fill="{fill}" {st(3.5)}/>' + \
        f'<ellipse cx="{-rx * 0.3}" cy="{y - ry * 0.35}" rx="{rx * 0.35}" ry="{ry * 0.25}" fill="#fff" opacity="0.6"/>'


def whiskers(y, x0, x1):
    out = []
    for sgn in (-1, 1):
        for dy in (-6, 6):
            out.append(f'<path d="M {sgn * x0} {y + dy * 0.4} L {sgn * x1} {y + dy}" {st(3)}/>')
    return "".join(out)


def cow():
    return place(cow_head(), 0, 4, 0.8)


def pig():
    return place(pig_face(), 0, 8, 0.9)


def chick():
    return place(opening.chick(220, 300, 1), -110 * 0.62, -168 * 0.62 + 6, 0.62)


def hen():
    return place(hen_head(), 14, 4, 1.3)


def duck():
    """A white duck in side view, facing left, orange bill and feet."""
    b = [f'<path d="M -6 52 L -6 62 M 14 52 L 14 62" {st(9, ORANGE)}/>',
         outlined("M -18 62 L 4 62 L -6 54 Z M 2 62 L 24 62 L 14 54 Z", ORANGE, 4),
         outlined("M 56 0 C 70 -10 64 -24 60 -28 C 62 -10 48 -4 40 -6 Z", WHITE, 5),
         outlined("M -20 10 C -10 -2 20 -4 40 -6 C 64 -4 66 30 48 46 C 30 60 -10 60 -26 44 C -38 32 -34 18 -20 10 Z",
                  WHITE, 6),
         outlined("M -2 22 C 10 14 30 16 38 26 C 30 40 10 42 -2 22 Z", "#eef6ff", 4.5),
         f'<circle cx="-30" cy="-26" r="30" fill="{WHITE}" {st(6)}/>',
         outlined("M -56 -22 C -70 -22 -80 -16 -78 -10 C -74 -4 -62 -6 -54 -10 Z", ORANGE, 5),
         outlined("M -56 -16 C -68 -14 -74 -10 -72 -6 C -66 -2 -58 -6 -52 -8 Z", ORANGE_DARK, 4),
         eye(-34, -34, 8),
         f'<circle cx="-16" cy="-18" r="7" fill="{PINK}" opacity="0.55"/>']
    return place("".join(b), 4, -2, 0.86)


def sheep():
    b = []
    import math
    for i in range(12):
        a = math.radians(i * 30)
        b.append(f'<circle cx="{56 * math.cos(a):.1f}" cy="{-6 + 52 * math.sin(a):.1f}" r="20" fill="{WHITE}" {st(5.5)}/>')
    b.append(f'<circle cx="0" cy="-6" r="56" fill="{WHITE}"/>')
    for sgn in (-1, 1):
        b.append(f'<g transform="rotate({sgn * -25},{sgn * 40},0)"><ellipse cx="{sgn * 44}" cy="4" rx="20" ry="10" fill="#5a4a44" {st(5)}/>'
                 f'<ellipse cx="{sgn * 46}" cy="4" rx="11" ry="5" fill="{INNER_EAR}"/></g>')
    b.append(outlined("M -28 -6 C -30 -34 30 -34 28 -6 C 28 20 18 44 0 44 C -18 44 -28 20 -28 -6 Z", "#5a4a44", 5.5))
    for x, y in ((-14, -40), (0, -46), (14, -40)):
        b.append(f'<circle cx="{x}" cy="{y}" r="13" fill="{WHITE}" {st(4.5)}/>')
    b.append(f'<path d="M -24 -38 Q 0 -50 24 -38 L 24 -30 L -24 -30 Z" fill="{WHITE}"/>')
    b.append(f'<ellipse cx="-11" cy="0" rx="7" ry="8" fill="#fff"/><ellipse cx="11" cy="0" rx="7" ry="8" fill="#fff"/>')
    b.append(eye(-11, 1, 6) + eye(11, 1, 6))
    b.append(f'<path d="M -6 24 L 0 30 L 6 24" fill="none" {st(4, "#fff")}/>')
    b.append(f'<path d="M -9 32 Q 0 40 9 32" fill="none" {st(3.5, "#fff")}/>')
    return place("".join(b), 0, 2, 0.84)


def horse():
    b = []
    for sgn in (-1, 1):
        b.append(outlined(f"M {sgn * 14} -44 L {sgn * 26} -72 L {sgn * 34} -40 Z", TAN_DARK, 5))
        b.append(f'<path d="M {sgn * 22} -46 L {sgn * 26} -62 L {sgn * 29} -44 Z" fill="{INNER_EAR}"/>')
    b.append(outlined("M -30 -36 C -30 -56 30 -56 30 -36 C 32 -10 28 14 30 30 C 32 58 -32 58 -30 30 C -28 14 -32 -10 -30 -36 Z",
                      "#c07a3c", 6))
    b.append(outlined("M -26 26 C -26 8 26 8 26 26 C 28 52 -28 52 -26 26 Z", "#f3d2a8", 5))
    b.append(f'<ellipse cx="-10" cy="30" rx="4.5" ry="6" fill="{OL}"/><ellipse cx="10" cy="30" rx="4.5" ry="6" fill="{OL}"/>')
    b.append(f'<path d="M -10 43 Q 0 49 10 43" fill="none" {st(4)}/>')
    # mane falling over the forehead
    b.append(outlined("M -14 -52 C -24 -40 -20 -26 -8 -22 C -10 -30 -4 -36 2 -36 C 4 -28 12 -24 18 -26 C 14 -36 18 -46 8 -54 Z",
                      "#6b3a1c", 5))
    b.append(eye(-17, -10, 8) + eye(17, -10, 8))
    b.append(f'<path d="M -6 -6 C -2 6 2 6 6 -6" fill="none" stroke="#fff" stroke-opacity="0.5" stroke-width="6" stroke-linecap="round"/>')
    return place("".join(b), 0, 8, 0.95)


def dog():
    b = [f'<ellipse cx="-46" cy="-4" rx="16" ry="34" fill="{TAN_DARK}" {st(5.5)} transform="rotate(18,-46,-4)"/>',
         f'<ellipse cx="46" cy="-4" rx="16" ry="34" fill="{TAN_DARK}" {st(5.5)} transform="rotate(-18,46,-4)"/>',
         f'<circle cx="0" cy="0" r="46" fill="{TAN}" {st(6)}/>',
         f'<path d="M 8 -44 C 30 -40 36 -20 26 -8 C 16 0 6 -14 8 -44 Z" fill="{TAN_DARK}"/>',
         f'<circle cx="0" cy="0" r="46" fill="none" {st(6)}/>',
         f'<ellipse cx="0" cy="20" rx="26" ry="20" fill="#fbe3c4" {st(5)}/>',
         outlined("M -6 34 C -8 48 8 48 6 34 Z", "#ff6f7f", 4),
         nose(12, 10, 7),
         f'<path d="M 0 19 L 0 28 M -12 28 Q -6 34 0 28 Q 6 34 12 28" fill="none" {st(4)}/>',
         eye(-17, -10, 8), eye(17, -10, 8),
         cheeks(-32, 32, 14, 7)]
    return place("".join(b), 0, 2, 1.12)


def cat():
    b = []
    for sgn in (-1, 1):
        b.append(outlined(f"M {sgn * 18} -40 L {sgn * 42} -62 L {sgn * 44} -22 Z", ORANGE_CAT, 5))
        b.append(f'<path d="M {sgn * 26} -38 L {sgn * 39} -51 L {sgn * 40} -30 Z" fill="{INNER_EAR}"/>')
    b.append(f'<ellipse cx="0" cy="0" rx="50" ry="44" fill="{ORANGE_CAT}" {st(6)}/>')
    for dx in (-12, 0, 12):
        b.append(f'<path d="M {dx} -42 L {dx} -30" {st(5, ORANGE_DARK)}/>')
    b.append(f'<ellipse cx="0" cy="18" rx="24" ry="16" fill="#fff3e0"/>')
    b.append(eye(-18, -8, 9) + eye(18, -8, 9))
    b.append(f'<path d="M -6 8 L 6 8 L 0 15 Z" fill="{PINK}" {st(3.5)}/>')
    b.append(f'<path d="M 0 15 L 0 20 M -10 22 Q -5 27 0 20 Q 5 27 10 22" fill="none" {st(3.5)}/>')
    b.append(whiskers(16, 18, 48))
    b.append(cheeks(-32, 32, 10, 7))
    return place("".join(b), 0, 8, 1.12)


def rabbit():
    b = []
    for sgn in (-1, 1):
        b.append(f'<g transform="rotate({sgn * 10},{sgn * 16},-30)"><ellipse cx="{sgn * 16}" cy="-66" rx="14" ry="40" fill="{WHITE}" {st(5.5)}/>'
                 f'<ellipse cx="{sgn * 16}" cy="-62" rx="6.5" ry="28" fill="{INNER_EAR}"/></g>')
    b.append(f'<ellipse cx="0" cy="6" rx="44" ry="40" fill="{WHITE}" {st(6)}/>')
    b.append(eye(-16, -2, 8) + eye(16, -2, 8))
    b.append(f'<path d="M -6 14 L 6 14 L 0 20 Z" fill="{PINK}" {st(3.5)}/>')
    b.append(f'<path d="M 0 20 L 0 24 M -9 26 Q -4 30 0 24 Q 4 30 9 26" fill="none" {st(3.5)}/>')
    b.append(f'<rect x="-7" y="28" width="14" height="11" rx="3" fill="#fff" {st(3.5)}/><path d="M 0 28 L 0 39" {st(2.5)}/>')
    b.append(whiskers(20, 14, 40))
    b.append(cheeks(-28, 28, 16, 7))
    return place("".join(b), 0, 22, 0.84)


def mouse():
    b = []
    for sgn in (-1, 1):
        b.append(f'<circle cx="{sgn * 38}" cy="-32" r="28" fill="{GREY}" {st(5.5)}/>'
                 f'<circle cx="{sgn * 38}" cy="-32" r="16" fill="{INNER_EAR}"/>')
    b.append(outlined("M -44 -6 C -44 -40 44 -40 44 -6 C 44 22 18 44 0 48 C -18 44 -44 22 -44 -6 Z", GREY, 6))
    b.append(eye(-16, -6, 8) + eye(16, -6, 8))
    b.append(nose(34, 8, 6, PINK))
    b.append(f'<path d="M -8 22 Q 0 28 8 22" fill="none" {st(3.5)}/>')
    b.append(whiskers(28, 14, 46))
    b.append(cheeks(-28, 28, 14, 7))
    return place("".join(b), 0, 8, 1.1)


def frog():
    G, GD = "#5ecb4a", "#3a9a2a"
    b = []
    for sgn in (-1, 1):
        b.append(f'<circle cx="{sgn * 26}" cy="-30" r="21" fill="{G}" {st(6)}/>')
    b.append(f'<ellipse cx="0" cy="4" rx="58" ry="38" fill="{G}" {st(6)}/>')
    for sgn in (-1, 1):
        b.append(f'<circle cx="{sgn * 26}" cy="-30" r="21" fill="{G}"/>')
        b.append(f'<circle cx="{sgn * 26}" cy="-30" r="13" fill="#fff" {st(4)}/>' + eye(sgn * 26, -29, 8))
    b.append(f'<path d="M -38 10 Q 0 42 38 10" fill="#ff7f8f" {st(5.5)}/>')
    b.append(f'<circle cx="-8" cy="-4" r="2.5" fill="{GD}"/><circle cx="8" cy="-4" r="2.5" fill="{GD}"/>')
    b.append(cheeks(-44, 44, 4, 8))
    b.append(f'<ellipse cx="-24" cy="-42" rx="8" ry="4" fill="#fff" opacity="0.45"/>')
    return place("".join(b), 0, 8, 1.05)


def goat():
    b = []
    for sgn in (-1, 1):
        b.append(outlined(f"M {sgn * 10} -38 C {sgn * 14} -60 {sgn * 30} -70 {sgn * 40} -66 C {sgn * 30} -58 {sgn * 24} -48 {sgn * 22} -34 Z",
                          "#d8c8a8", 5))
        b.append(f'<g transform="rotate({sgn * 15},{sgn * 44},-16)"><ellipse cx="{sgn * 46}" cy="-16" rx="22" ry="10" fill="{WHITE}" {st(5)}/>'
                 f'<ellipse cx="{sgn * 48}" cy="-16" rx="12" ry="5" fill="{INNER_EAR}"/></g>')
    b.append(outlined("M -30 -30 C -30 -50 30 -50 30 -30 C 32 -4 24 24 0 30 C -24 24 -32 -4 -30 -30 Z", WHITE, 6))
    b.append(outlined("M -10 26 C -8 46 -2 58 0 62 C 2 58 8 46 10 26 Z", "#d8c8a8", 4.5))
    b.append(eye(-14, -14, 7.5) + eye(14, -14, 7.5))
    b.append(f'<ellipse cx="0" cy="10" rx="18" ry="12" fill="{INNER_EAR}" {st(4)}/>')
    b.append(f'<ellipse cx="-6" cy="9" rx="3" ry="4" fill="{OL}"/><ellipse cx="6" cy="9" rx="3" ry="4" fill="{OL}"/>')
    b.append(f'<path d="M -8 22 Q 0 27 8 22" fill="none" {st(3.5)}/>')
    return place("".join(b), 0, -2, 0.92)


def donkey():
    b = []
    for sgn in (-1, 1):
        b.append(f'<g transform="rotate({sgn * 22},{sgn * 18},-36)"><ellipse cx="{sgn * 18}" cy="-70" rx="13" ry="38" fill="{GREY_DARK}" {st(5.5)}/>'
                 f'<ellipse cx="{sgn * 18}" cy="-66" rx="6" ry="26" fill="{INNER_EAR}"/><ellipse cx="{sgn * 18}" cy="-100" rx="8" ry="8" fill="{OL}"/></g>')
    b.append(outlined("M -30 -30 C -30 -50 30 -50 30 -30 C 32 -6 28 10 30 22 C 32 50 -32 50 -30 22 C -28 10 -32 -6 -30 -30 Z",
                      GREY_DARK, 6))
    b.append(outlined("M -28 20 C -28 0 28 0 28 20 C 30 48 -30 48 -28 20 Z", GREY_LIGHT, 5))
    b.append(f'<ellipse cx="-10" cy="22" rx="4.5" ry="6" fill="{OL}"/><ellipse cx="10" cy="22" rx="4.5" ry="6" fill="{OL}"/>')
    b.append(f'<path d="M -10 35 Q 0 41 10 35" fill="none" {st(4)}/>')
    b.append(outlined("M -8 -48 L -2 -34 L 4 -48 L 10 -34 L 14 -46 L 10 -28 L -10 -28 L -14 -44 Z", OL, 3))
    b.append(eye(-16, -12, 8) + eye(16, -12, 8))
    return place("".join(b), 0, 20, 0.8)


def bee():
    b = [f'<ellipse cx="-22" cy="-34" rx="22" ry="16" fill="#e8f6ff" {st(5)} transform="rotate(-25,-22,-34)"/>',
         f'<ellipse cx="22" cy="-34" rx="22" ry="16" fill="#e8f6ff" {st(5)} transform="rotate(25,22,-34)"/>',
         outlined("M 46 6 L 62 10 L 46 16 Z", OL, 3),
         f'<ellipse cx="0" cy="8" rx="50" ry="40" fill="{YELLOW}" {st(6)}/>',
         f'<clipPath id="beebody"><ellipse cx="0" cy="8" rx="50" ry="40"/></clipPath>',
         f'<g clip-path="url(#beebody)"><rect x="10" y="-40" width="14" height="100" fill="{OL}"/>'
         f'<rect x="34" y="-40" width="14" height="100" fill="{OL}"/></g>',
         f'<ellipse cx="0" cy="8" rx="50" ry="40" fill="none" {st(6)}/>',
         f'<path d="M -30 -28 Q -36 -50 -28 -56 M -10 -32 Q -8 -52 0 -56" fill="none" {st(4)}/>',
         f'<circle cx="-28" cy="-56" r="5" fill="{OL}"/><circle cx="0" cy="-56" r="5" fill="{OL}"/>',
         eye(-28, 0, 7.5), eye(-6, 0, 7.5),
         f'<path d="M -26 16 Q -17 24 -8 16" fill="none" {st(4)}/>',
         f'<circle cx="-38" cy="14" r="6" fill="{PINK}" opacity="0.6"/>']
    return place("".join(b), -2, 12, 1.05)


def owl():
    B, BD = "#b07a48", "#8a5a34"
    b = [outlined("M -46 -30 L -40 -58 L -20 -40 Z M 46 -30 L 40 -58 L 20 -40 Z", BD, 5),
         outlined("M -48 -20 C -50 -50 50 -50 48 -20 C 54 20 40 56 0 58 C -40 56 -54 20 -48 -20 Z", B, 6),
         outlined("M -28 14 C -28 -2 28 -2 28 14 C 28 40 14 50 0 50 C -14 50 -28 40 -28 14 Z", "#f3d9b5", 4.5)]
    for y in (20, 32):
        for x in (-12, 0, 12):
            b.append(f'<path d="M {x - 5} {y} Q {x} {y + 6} {x + 5} {y}" fill="none" {st(3, BD)}/>')
    for sgn in (-1, 1):
        b.append(f'<circle cx="{sgn * 20}" cy="-18" r="18" fill="#fff" {st(5)}/>' + eye(sgn * 20, -18, 10))
    b.append(outlined("M -7 -6 L 7 -6 L 0 8 Z", ORANGE, 4))
    return place("".join(b), 0, 0, 1.05)


# The memory cards' pictures 1 to 16, in this order.
ANIMALS = [cow, pig, chick, duck, sheep, horse, dog, cat, rabbit, hen, mouse, frog, goat, donkey, bee, owl]
