"""The game chooser's board pieces, the results dialog and the memory cards."""
import math
from make_art import art
from common import *  # noqa: F403
from songfarm import eye, cheeks, place
import animals
import opening

# ---------------------------------------------------------------- game chooser

def tile(w, color, dark, icon):
    """A rounded-square candy button: dark base below, coloured face, shine, icon at the centre."""
    sw = 7
    depth = 9
    x = y = sw / 2 + 3
    s = w - 2 * x
    face = s - depth
    r = 38
    return (f'<rect x="{x}" y="{y + depth}" width="{s}" height="{face}" rx="{r}" fill="{dark}" {st(sw)}/>'
            f'<rect x="{x}" y="{y}" width="{s}" height="{face}" rx="{r}" fill="{color}" {st(sw)}/>'
            f'<rect x="{x + 14}" y="{y + 14}" width="{s - 28}" height="{face - 28}" rx="{r - 12}" fill="#fff" opacity="0.22"/>'
            f'<path d="M {x + 30} {y + 16} L {x + s - 56} {y + 16}" stroke="#fff" stroke-opacity="0.6" stroke-width="9" stroke-linecap="round"/>'
            f'<g transform="translate({w / 2},{y + face / 2})">{icon}</g>')


def crayon(color, dark, angle, dx):
    body = (f'<g transform="translate({dx},0) rotate({angle})">'
            + outlined("M -13 -30 L 13 -30 L 13 40 L -13 40 Z", color, 5)
            + outlined("M -13 -30 L 0 -58 L 13 -30 Z", "#ffe6c2", 5)
            + outlined("M -5 -47 L 0 -58 L 5 -47 Z", color, 3)
            + f'<rect x="-13" y="-14" width="26" height="34" fill="{dark}" opacity="0.35"/>'
            + f'<path d="M -8 -6 L 8 -6 M -8 8 L 8 8" {st(3.5, "#fff")}/>'
            + f'<path d="M -13 -30 L 13 -30 L 13 40 L -13 40 Z" fill="none" {st(5)}/></g>')
    return body


def icon_coloring():
    return (f'<path d="M -52 40 C -30 4 -4 44 20 10 C 34 -8 46 6 54 -6" fill="none" {st(16, PINK)}/>'
            + crayon(RED, RED_DARK, -28, -26) + crayon(YELLOW, YELLOW_DARK, 0, 4) + crayon(BLUE, BLUE_DARK, 26, 34))


def icon_stickers():
    heart = ("M 0 14 C -26 -4 -18 -26 0 -14 C 18 -26 26 -4 0 14 Z")
    return (f'<g transform="translate(-14,-8) rotate(-10)">'
            + f'<polygon points="{star_points(0, 0, 50, 24)}" fill="#fff" {st(16)}/>'
            + f'<polygon points="{star_points(0, 0, 50, 24)}" fill="#fff" stroke="#fff" stroke-width="10" stroke-linejoin="round"/>'
            + f'<polygon points="{star_points(0, 0, 42, 20)}" fill="{YELLOW}" {st(4)}/>'
            + eye(-10, -2, 5) + eye(10, -2, 5) + f'<path d="M -7 10 Q 0 16 7 10" fill="none" {st(3)}/></g>'
            + f'<g transform="translate(34,34) rotate(14) scale(1.05)">'
            + f'<path d="{heart}" fill="#fff" {st(14)} transform="scale(1.2)"/><path d="{heart}" fill="#fff" stroke="#fff" stroke-width="10" transform="scale(1.2)"/>'
            + f'<path d="{heart}" fill="{RED}" {st(3.5)}/></g>'
            + outlined("M 24 -40 L 44 -40 L 44 -20 Z", "#e9e0cc", 4))


def card_back(w, h, mini=False):
    sw = 6 if not mini else 4
    r = 22 if not mini else 10
    b = [f'<rect x="{sw}" y="{sw}" width="{w - 2 * sw}" height="{h - 2 * sw}" rx="{r}" fill="{BLUE}" {st(sw)}/>',
         f'<rect x="{sw + w * 0.07}" y="{sw + w * 0.07}" width="{w - 2 * sw - w * 0.14}" height="{h - 2 * sw - w * 0.14}" '
         f'rx="{r * 0.6}" fill="none" stroke="#fff" stroke-width="{w * 0.035}" stroke-dasharray="{w * 0.07} {w * 0.05}" '
         f'stroke-linecap="round"/>']
    if not mini:
        for i in range(6):
            for j in range(7):
                if (i + j) % 2 == 0:
                    b.append(f'<circle cx="{w * (0.19 + i * 0.125):.1f}" cy="{h * (0.15 + j * 0.117):.1f}" r="{w * 0.025:.1f}" '
                             f'fill="#fff" opacity="0.35"/>')
    b.append(star(w / 2, h / 2 + 2, w * 0.3, YELLOW, sw * 0.9, 0.5))
    b.append(text_block("?", w / 2, h / 2 + w * 0.11, w * 0.32, ["#fff"], sw * 0.9))
    return "".join(b)


def card_front(w, h, mini=False):
    sw = 6 if not mini else 4
    r = 22 if not mini else 10
    return (f'<rect x="{sw}" y="{sw}" width="{w - 2 * sw}" height="{h - 2 * sw}" rx="{r}" fill="{CREAM}" {st(sw)}/>'
            f'<rect x="{sw + w * 0.06}" y="{sw + w * 0.06}" width="{w - 2 * sw - w * 0.12}" height="{h - 2 * sw - w * 0.12}" '
            f'rx="{r * 0.6}" fill="#fff" stroke="{GREEN}" stroke-width="{w * 0.04}"/>')


def icon_memory():
    back = f'<g transform="translate(-58,-40) rotate(-10,28,38)">{card_back(56, 76, True)}</g>'
    front = (f'<g transform="translate(0,-42) rotate(8,28,38)">{card_front(56, 76, True)}'
             f'<g transform="translate(28,38) scale(0.36)">{animals.cow()}</g></g>')
    return back + front


def icon_puzzle():
    piece = ("M -30 -30 L -8 -30 C -12 -44 12 -44 8 -30 L 30 -30 L 30 -8 C 44 -12 44 12 30 8 L 30 30 "
             "L 8 30 C 12 44 -12 44 -8 30 L -30 30 L -30 8 C -16 12 -16 -12 -30 -8 Z")
    return (f'<g transform="translate(-22,-16) rotate(-8)">{outlined(piece, ORANGE, 5)}'
            f'{highlight_ellipse(-14, -18, 10, 5, 0.5, -20)}</g>'
            f'<g transform="translate(26,22) rotate(12)">{outlined(piece, GREEN, 5)}'
            f'{highlight_ellipse(-14, -18, 10, 5, 0.5, -20)}</g>'
            + star(44, -40, 13, YELLOW, 3.5) + star(-46, 42, 9, "#fff", 3))


def icon_maze():
    s = 104
    b = [f'<rect x="{-s / 2}" y="{-s / 2}" width="{s}" height="{s}" rx="14" fill="{CREAM}" {st(6)}/>']
    walls = ("M -52 -18 L -18 -18 M 18 -52 L 18 -18 L -2 -18 M -18 18 L -18 52 M 18 18 L 52 18 M -52 18 L -34 18 "
             "M 18 18 L 18 36")
    b.append(f'<path d="{walls}" fill="none" {st(9, GREEN_DARK)}/>')
    b.append(f'<path d="M -38 -38 L 0 -38 L 0 0 L -36 0 L -36 36 L 0 36 L 36 36 L 36 -36" fill="none" stroke="{RED}" '
             f'stroke-width="6" stroke-dasharray="2 10" stroke-linecap="round"/>')
    b.append(f'<g transform="translate(-38,-38) scale(0.26)">{animals.chick()}</g>')
    b.append(star(36, -36, 15, YELLOW, 3.5))
    return "".join(b)


def icon_daycare():
    b = []
    for x, y, r in ((-40, -44, 10), (-22, -54, 7), (30, -50, 12), (48, -34, 7)):
        b.append(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#e8f8ff" {st(3.5)}/>'
                 f'<circle cx="{x - r * 0.3}" cy="{y - r * 0.3}" r="{r * 0.3}" fill="#fff"/>')
    b.append(f'<g transform="translate(0,-18) scale(0.6)">{animals.dog()}</g>')
    for x, y, r in ((-48, 4, 15), (-30, 2, 14), (30, 2, 14), (48, 4, 15)):
        b.append(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#fff" {st(4)}/>')
    b.append(outlined("M -60 8 L 60 8 C 58 40 40 50 0 50 C -40 50 -58 40 -60 8 Z", "#5cc8f5", 5.5))
    b.append(f'<path d="M -40 54 L -44 62 M 40 54 L 44 62" {st(7)}/>')
    b.append(f'<path d="M -46 20 Q 0 30 46 20" fill="none" stroke="#fff" stroke-opacity="0.6" stroke-width="6" stroke-linecap="round"/>')
    return "".join(b)


GAME_TILES = [(PINK, PINK_DARK, icon_coloring), (PURPLE, PURPLE_DARK, icon_stickers), (BLUE, BLUE_DARK, icon_memory),
              (YELLOW, YELLOW_DARK, icon_puzzle), (GREEN, GREEN_DARK, icon_maze), (ORANGE, ORANGE_DARK, icon_daycare)]
for _i, (_c, _d, _icon) in enumerate(GAME_TILES):
    art(f"gfx/DialogGame/ButtonGame{_i + 1}A.png", 170, 170)(lambda w, h, c=_c, d=_d, icon=_icon: tile(w, c, d, icon()))


def ribbon(w, h, color, dark, text, size, fills=("#fff",)):
    """A banner ribbon with folded ends and big outlined words."""
    t, bh = h * 0.16, h * 0.62
    b = []
    for sgn, x0 in ((1, 8), (-1, w - 8)):
        b.append(outlined(f"M {x0 + sgn * 60} {t + 14} L {x0} {t + 14} L {x0 + sgn * 26} {t + 14 + bh / 2} "
                          f"L {x0} {t + 14 + bh} L {x0 + sgn * 60} {t + 14 + bh} Z", dark, 6))
    b.append(outlined(f"M 44 {t} Q {w / 2} {t + 18} {w - 44} {t} L {w - 44} {t + bh} Q {w / 2} {t + bh + 18} 44 {t + bh} Z",
                      color, 6))
    b.append(f'<path d="M 64 {t + 10} Q {w / 2} {t + 26} {w - 64} {t + 10}" fill="none" stroke="#fff" '
             f'stroke-opacity="0.45" stroke-width="6" stroke-linecap="round"/>')
    b.append(text_block(text, w / 2, t + bh / 2 + size * 0.36 + 6, size, list(fills), size * 0.13, shadow=3,
                        max_w=w - 150))
    return "".join(b)


@art("gfx/DialogGame/TitleDialogGame.png", 420, 90)
def title_id(w, h):
    return ribbon(w, h, RED, RED_DARK, "Pilih Permainan", 42)


@art("gfx/DialogGame/EN_TitleDialogGame.png", 420, 90)
def title_en(w, h):
    return ribbon(w, h, RED, RED_DARK, "Choose a Game", 44)


# ---------------------------------------------------------------- results

@art("gfx/DialogResults/PanelResultBintang.png", 560, 460)
def panel_result(w, h):
    from shared import board
    top = 70
    body = board(w, h - top, "#5cc8f5", "#2f9fd6", CREAM, border=28, radius=60, nails=False, planks=False)
    b = [f'<g transform="translate(0,{top})">{body}</g>']
    # five stars in an arch over the top edge, the middle one largest (the cheering child stands in front)
    for i, (x, y, r) in enumerate(((62, 118, 34), (150, 64, 44), (w / 2, 48, 54), (w - 150, 64, 44), (w - 62, 118, 34))):
        rot = (-14, -7, 0, 7, 14)[i]
        b.append(f'<g transform="rotate({rot},{x},{y})">{star(x, y, r, YELLOW, 6, 0.5)}'
                 f'{star(x - r * 0.12, y - r * 0.1, r * 0.42, "#fff7c2", 0, 0.5)}</g>')
    for x, y in ((90, 260), (w - 90, 260), (70, 380), (w - 70, 380)):
        b.append(star(x, y, 12, "#ffe27a", 3.5, 0.45))
    return "".join(b)


@art("gfx/DialogResults/BintangPretelan.png", 90, 90)
def bintang_pretelan(w, h):
    return (star(45, 48, 40, YELLOW, 6, 0.5) + star(40, 42, 16, "#fff7c2", 0, 0.5)
            + f'<path d="M 28 40 Q 32 30 40 28" fill="none" stroke="#fff" stroke-width="5" stroke-linecap="round"/>')


SKIN = "#ffd2a8"
HAIR = "#7a4421"


def hand(x, y):
    fingers = "".join(f'<ellipse cx="{x + dx}" cy="{y + dy}" rx="6.5" ry="11" fill="{SKIN}" {st(4.5)} '
                      f'transform="rotate({a},{x + dx},{y + dy})"/>'
                      for dx, dy, a in ((-13, -12, -25), (-4, -18, -8), (6, -18, 8), (15, -11, 28)))
    return fingers + f'<circle cx="{x}" cy="{y}" r="17" fill="{SKIN}" {st(5)}/>'


def cheering_child(w, h, girl):
    cx = w / 2
    shirt, shirt_dark = (PINK, PINK_DARK) if girl else ("#4cc25a", GREEN_DARK)
    b = []
    # raised arms behind the body: shoulders to open hands high up
    for sgn in (-1, 1):
        sx, sy, hx, hy = cx + sgn * 52, 236, cx + sgn * 122, 74
        d = f"M {sx} {sy} Q {cx + sgn * 118} {200} {hx} {hy}"
        b.append(f'<path d="{d}" fill="none" {st(40)}/><path d="{d}" fill="none" {st(28, shirt)}/>')
        d2 = f"M {cx + sgn * 112} 150 Q {cx + sgn * 118} 120 {hx} {hy}"
        b.append(f'<path d="{d2}" fill="none" {st(28, SKIN)}/>')
        b.append(hand(hx, hy))
    if girl:
        for sx in (-1, 1):
            x = cx + sx * 84
            b.append(f'<ellipse cx="{x}" cy="120" rx="28" ry="34" fill="{HAIR}" {st(6)} transform="rotate({sx * 20},{x},120)"/>')
            b.append(f'<circle cx="{cx + sx * 64}" cy="96" r="12" fill="{YELLOW}" {st(4.5)}/>')
    # legs under the body (the banner covers most of them)
    b.append(f'<path d="M {cx - 24} 320 L {cx - 26} 360 M {cx + 24} 320 L {cx + 26} 360" {st(30)}/>'
             f'<path d="M {cx - 24} 320 L {cx - 26} 360 M {cx + 24} 320 L {cx + 26} 360" {st(18, SKIN)}/>')
    if girl:
        b.append(outlined(f"M {cx - 48} 214 L {cx + 48} 214 C {cx + 66} 250 {cx + 82} 296 {cx + 92} 330 "
                          f"C {cx + 40} 344 {cx - 40} 344 {cx - 92} 330 C {cx - 82} 296 {cx - 66} 250 {cx - 48} 214 Z", shirt, 6))
        for x, y in ((cx - 30, 270), (cx + 20, 300), (cx + 40, 256), (cx - 56, 312), (cx, 240)):
            b.append(f'<circle cx="{x}" cy="{y}" r="6" fill="#fff" opacity="0.85"/>')
        b.append(outlined(f"M {cx - 40} 214 L {cx + 40} 214 L {cx + 28} 236 L {cx - 28} 236 Z", "#fff", 5))
    else:
        b.append(outlined(f"M {cx - 36} 296 L {cx + 36} 296 L {cx + 44} 334 L {cx - 44} 334 Z", BLUE, 6))
        b.append(outlined(f"M {cx - 56} 220 C {cx - 20} 208 {cx + 20} 208 {cx + 56} 220 L {cx + 50} 304 "
                          f"C {cx + 20} 312 {cx - 20} 312 {cx - 50} 304 Z", shirt, 6))
        b.append(star(cx, 262, 24, YELLOW, 4.5))
    # head
    hy = 140
    b.append(f'<circle cx="{cx - 74}" cy="{hy + 6}" r="14" fill="{SKIN}" {st(5)}/><circle cx="{cx + 74}" cy="{hy + 6}" r="14" fill="{SKIN}" {st(5)}/>')
    b.append(f'<circle cx="{cx}" cy="{hy}" r="76" fill="{SKIN}" {st(6)}/>')
    if girl:
        b.append(outlined(f"M {cx - 72} {hy - 2} C {cx - 76} {hy - 56} {cx - 40} {hy - 78} {cx} {hy - 78} "
                          f"C {cx + 40} {hy - 78} {cx + 78} {hy - 54} {cx + 72} {hy - 2} C {cx + 60} {hy - 30} {cx + 36} {hy - 40} {cx + 14} {hy - 36} "
                          f"C {cx + 14} {hy - 26} {cx + 6} {hy - 20} {cx - 4} {hy - 16} C {cx - 4} {hy - 30} {cx - 14} {hy - 38} {cx - 26} {hy - 38} "
                          f"C {cx - 46} {hy - 32} {cx - 62} {hy - 20} {cx - 72} {hy - 2} Z", HAIR, 6))
    else:
        b.append(outlined(f"M {cx - 74} {hy - 6} C {cx - 80} {hy - 60} {cx - 40} {hy - 84} {cx} {hy - 82} "
                          f"C {cx + 14} {hy - 100} {cx + 30} {hy - 98} {cx + 30} {hy - 84} "
                          f"C {cx + 62} {hy - 74} {cx + 80} {hy - 50} {cx + 74} {hy - 8} "
                          f"C {cx + 64} {hy - 28} {cx + 50} {hy - 36} {cx + 34} {hy - 38} L {cx + 26} {hy - 28} L {cx + 14} {hy - 40} "
                          f"L {cx} {hy - 30} L {cx - 14} {hy - 42} L {cx - 30} {hy - 32} C {cx - 50} {hy - 32} {cx - 66} {hy - 22} {cx - 74} {hy - 6} Z",
                          "#5a3418", 6))
    b.append(cheeks(cx - 46, cx + 46, hy + 24, 13))
    # happy closed eyes and a big open laugh
    for ex in (cx - 28, cx + 28):
        b.append(f'<path d="M {ex - 14} {hy + 8} Q {ex} {hy - 10} {ex + 14} {hy + 8}" fill="none" {st(7)}/>')
    b.append(outlined(f"M {cx - 30} {hy + 26} Q {cx} {hy + 22} {cx + 30} {hy + 26} Q {cx + 26} {hy + 64} {cx} {hy + 64} "
                      f"Q {cx - 26} {hy + 64} {cx - 30} {hy + 26} Z", "#b83a3a", 5))
    b.append(f'<path d="M {cx - 14} {hy + 54} Q {cx} {hy + 42} {cx + 14} {hy + 54} Q {cx} {hy + 62} {cx - 14} {hy + 54} Z" fill="#ff8f8f"/>')
    b.append(f'<path d="M {cx - 22} {hy + 30} L {cx + 22} {hy + 30} L {cx + 18} {hy + 38} L {cx - 18} {hy + 38} Z" fill="#fff"/>')
    b.append(highlight_ellipse(cx - 36, hy - 50, 16, 8, 0.35, -25))
    # little stars of joy around the hands
    for x, y, r in ((28, 30, 12), (w - 26, 36, 14), (16, 150, 9), (w - 14, 160, 10)):
        b.append(star(x, y, r, YELLOW, 3.5))
    return "".join(b)


@art("gfx/DialogResults/Voza_Result4.png", 300, 380)
def voza(w, h):
    return cheering_child(w, h, True)


@art("gfx/DialogResults/Vazuz_Result4.png", 300, 380)
def vazuz(w, h):
    return cheering_child(w, h, False)


@art("gfx/DialogResults/Result4.png", 480, 130)
def result_id(w, h):
    return ribbon(w, h, RED, RED_DARK, "Hebat!", 66, (YELLOW,))


@art("gfx/DialogResults/EN_Result4.png", 480, 130)
def result_en(w, h):
    return ribbon(w, h, RED, RED_DARK, "Great Job!", 62, (YELLOW,))


# ---------------------------------------------------------------- memory cards

@art("gfx/SceneGameMemory/KartuTutup.png", 200, 250)
def kartu_tutup(w, h):
    return card_back(w, h)


@art("gfx/SceneGameMemory/KartuBuka.png", 200, 250)
def kartu_buka(w, h):
    return card_front(w, h)


for _k, _animal in enumerate(animals.ANIMALS):
    art(f"gfx/SceneGameMemory/{_k + 1}.png", 160, 160)(lambda w, h, fn=_animal: f'<g transform="translate({w / 2},{h / 2}) scale(1.06)">{fn()}</g>')
