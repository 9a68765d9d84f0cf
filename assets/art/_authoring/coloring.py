"""Coloring book art: the six line drawings with their shapes and thumbnails (from coloring_pictures),
the paper background, the dot brushes, the panels, the 36 crayons and 36 paint brushes, the tool buttons,
the trash can, the picker's title and the capture's "not saved" message."""
import math
import os
import re

from make_art import art
from common import *  # noqa: F403
import icons
import shared
import coloring_pictures as cp

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
BOOK = "gfx/SceneGameColoringBooks/"
PICK = "gfx/SceneGameColoringBookPilihGambar/"
PALETTE = ["000000", "333333", "666666", "999999", "cccccc", "ffffff", "9999ff", "6699ff", "6666cc", "003399",
           "1bbdff", "669999", "003333", "009933", "33cc33", "669933", "99ff00", "333333", "996633", "cc6633",
           "ff9933", "ffcc00", "663300", "ff0000", "990000", "cc3300", "ff6666", "ff9999", "993366", "cc3399",
           "ff0066", "990099", "ff99ff", "9933cc", "9966cc", "330066"]


def places():
    """Shape places from the coloring screen's own layout table (stage coordinates)."""
    src = open(os.path.join(ROOT, "games/coloring/scene_game_coloring_book_layout.h"), encoding="utf-8").read()
    out = {}
    for p in range(1, 7):
        body = re.search(r"kPlaces%d\[\] = \{(.*?)\};" % p, src, re.S).group(1)
        out[p] = [(int(x) + 50, int(y) + 30) for x, y in re.findall(r"\{(\d+), (\d+)\}", body)]
    return out


PLACES = places()


def to_picture(place):
    return place[0] - 162, 694 - place[1]


def register_pictures():
    for p in range(1, 7):
        art(f"{BOOK}Line{p}.png", cp.LINE_W, cp.LINE_H)(lambda w, h, p=p: cp.line_art_body(p))
        assert len(PLACES[p]) == len(cp.PICTURES[p]["regions"]), p
        for i, place in enumerate(PLACES[p]):
            at = to_picture(place)
            w, h = cp.shape_size(p, i, at)
            art(f"{BOOK}Line{p}Shape{i + 1}.png", w, h)(lambda w, h, p=p, i=i, at=at: cp.shape_body(p, i, at, w, h))
        art(f"{PICK}Gambar{p}.png", 200, 150)(lambda w, h, p=p: thumbnail(w, h, p))


def thumbnail(w, h, p):
    s = (w - 24) / cp.LINE_W
    inner_h = cp.LINE_H * s
    oy = (h - inner_h) / 2
    b = [f'<rect x="4" y="8" width="{w - 8}" height="{h - 12}" rx="18" fill="{WOOD_DARK}" {st(5)}/>',
         f'<rect x="4" y="4" width="{w - 8}" height="{h - 12}" rx="18" fill="{CREAM}" {st(5)}/>',
         f'<g transform="translate(12,{oy - 2:.1f}) scale({s:.4f})">{cp.coloured(p, 16)}</g>']
    return "".join(b)


register_pictures()


@art(f"{BOOK}Background.png", 1664, 768)
def background(w, h):
    # Nearly white paper, so that a tint of the whole background shows its colour faithfully.
    dots = "".join(f'<circle cx="{x}" cy="{y}" r="5" fill="#000" opacity="0.035"/>'
                   for x in range(20, w, 48) for y in range(20 + (x // 48 % 2) * 24, h, 48))
    return f'<rect width="{w}" height="{h}" fill="#fffefa"/>{dots}'


for size in (10, 20, 30):
    art(f"{BOOK}dot{size}.png", size, size)(
        lambda w, h: f'<circle cx="{w / 2}" cy="{h / 2}" r="{w / 2 - 0.3}" fill="#fff"/>')


def wood_panel(w, h, r):
    return (f'<rect x="4" y="4" width="{w - 8}" height="{h - 8}" rx="{r}" fill="{WOOD_DARK}" {st(6)}/>'
            f'<rect x="12" y="10" width="{w - 24}" height="{h - 24}" rx="{r - 8}" fill="{WOOD_LIGHT}" {st(4, WOOD_DARK)}/>')


@art(f"{BOOK}PanelButton.png", 120, 620)
def panel_button(w, h):
    return wood_panel(w, h, 40)


@art(f"{BOOK}PanelCrayon.png", 860, 140)
def panel_crayon(w, h):
    return wood_panel(w, h, 40) + f'<rect x="150" y="26" width="560" height="88" rx="24" fill="{CREAM}" {st(4, WOOD_DARK)}/>'


@art(f"{BOOK}Sampah.png", 100, 120)
def sampah(w, h):
    return (f'<path d="M 18 34 L 82 34 L 74 112 L 26 112 Z" fill="{GREEN}" {st(6)}/>'
            f'<path d="M 38 48 L 40 100 M 50 48 L 50 100 M 62 48 L 60 100" {st(5, GREEN_DARK)}/>'
            f'<rect x="10" y="20" width="80" height="16" rx="8" fill="{GREEN_DARK}" {st(6)}/>'
            f'<rect x="38" y="8" width="24" height="14" rx="6" fill="{GREEN_DARK}" {st(5)}/>')


def arrow(w, h, right):
    d = "M 16 14 L 48 40 L 16 66 Z" if right else "M 44 14 L 12 40 L 44 66 Z"
    return f'<path d="{d}" fill="{ORANGE}" {st(7)}/>'


art(f"{BOOK}ArahKanan1.png", 60, 80)(lambda w, h: arrow(w, h, True))
art(f"{BOOK}ArahKiri1.png", 60, 80)(lambda w, h: arrow(w, h, False))


def camera_icon(u):
    return (f'<rect x="{-u}" y="{-u * 0.6}" width="{2 * u}" height="{1.4 * u}" rx="{u * 0.25}" fill="#fff" {st(4)}/>'
            f'<rect x="{-u * 0.4}" y="{-u * 0.85}" width="{u * 0.8}" height="{u * 0.35}" rx="{u * 0.1}" fill="#fff" {st(4)}/>'
            f'<circle cx="0" cy="{u * 0.1}" r="{u * 0.45}" fill="{BLUE}" {st(4)}/>')


def eraser_icon(u):
    return (f'<g transform="rotate(-35)"><rect x="{-u}" y="{-u * 0.45}" width="{2 * u}" height="{0.9 * u}" rx="{u * 0.2}" '
            f'fill="{PINK}" {st(4)}/><rect x="{-u}" y="{-u * 0.45}" width="{0.8 * u}" height="{0.9 * u}" rx="{u * 0.2}" '
            f'fill="#fff" {st(4)}/></g>')


def trash_icon(u):
    return (f'<path d="M {-u * 0.7} {-u * 0.5} L {u * 0.7} {-u * 0.5} L {u * 0.55} {u} L {-u * 0.55} {u} Z" fill="#fff" {st(4)}/>'
            f'<rect x="{-u * 0.9}" y="{-u * 0.8}" width="{1.8 * u}" height="{u * 0.3}" rx="{u * 0.15}" fill="#fff" {st(4)}/>')


def picture_icon(u):
    return (f'<rect x="{-u}" y="{-u * 0.8}" width="{2 * u}" height="{1.6 * u}" rx="{u * 0.2}" fill="#fff" {st(4)}/>'
            f'<path d="M {-u * 0.8} {u * 0.6} L {-u * 0.2} {-u * 0.1} L {u * 0.2} {u * 0.3} L {u * 0.45} {u * 0.05} '
            f'L {u * 0.8} {u * 0.6} Z" fill="{GREEN}" {st(3)}/><circle cx="{u * 0.45}" cy="{-u * 0.35}" r="{u * 0.18}" '
            f'fill="{YELLOW}" {st(3)}/>')


def brush_icon(u, tip=RED):
    return (f'<g transform="rotate(35)"><rect x="{-u * 0.16}" y="{-u * 1.1}" width="{u * 0.32}" height="{u * 1.3}" rx="{u * 0.12}" '
            f'fill="{WOOD}" {st(4)}/><rect x="{-u * 0.24}" y="{u * 0.1}" width="{u * 0.48}" height="{u * 0.3}" fill="#ddd" {st(4)}/>'
            f'<path d="M {-u * 0.26} {u * 0.4} Q {-u * 0.3} {u * 1.0} 0 {u * 1.2} Q {u * 0.3} {u * 1.0} {u * 0.26} {u * 0.4} Z" '
            f'fill="{tip}" {st(4)}/></g>')


def crayon_icon(u, colour=BLUE):
    return (f'<g transform="rotate(35)"><rect x="{-u * 0.3}" y="{-u * 0.8}" width="{u * 0.6}" height="{u * 1.5}" rx="{u * 0.1}" '
            f'fill="{colour}" {st(4)}/><path d="M {-u * 0.3} {-u * 0.8} L 0 {-u * 1.3} L {u * 0.3} {-u * 0.8} Z" '
            f'fill="{colour}" {st(4)}/><rect x="{-u * 0.3}" y="{-u * 0.3}" width="{u * 0.6}" height="{u * 0.5}" fill="#fff" '
            f'opacity="0.7"/></g>')


BUTTONS = {
    "ButtonCamera1": (PURPLE, PURPLE_DARK, camera_icon(24)),
    "ButtonEraser1": (PINK, PINK_DARK, eraser_icon(26)),
    "ButtonDelete1": (RED, RED_DARK, trash_icon(24)),
    "ButtonPilihGambar1": (GREEN, GREEN_DARK, picture_icon(26)),
    "ButtonBrush1": (ORANGE, ORANGE_DARK, brush_icon(26)),
    "ButtonBrush2": (ORANGE_DARK, ORANGE_DARK, brush_icon(24)),
    "ButtonCrayon1": (BLUE, BLUE_DARK, crayon_icon(26, YELLOW)),
    "ButtonCrayon2": (BLUE_DARK, BLUE_DARK, crayon_icon(24, YELLOW)),
}
for name, (face, dark, icon) in BUTTONS.items():
    art(f"{BOOK}{name}.png", 100, 100)(lambda w, h, face=face, dark=dark, icon=icon: round_button(w, face, dark, icon))

for k, r in enumerate((6, 11, 17)):
    art(f"{BOOK}Button{k}.png", 100, 100)(
        lambda w, h, r=r: round_button(w, YELLOW, YELLOW_DARK, f'<circle cx="0" cy="0" r="{r}" fill="{OL}"/>'))


def crayon(w, h, colour):
    c = "#" + colour
    return (f'<path d="M 16 40 L 35 6 L 54 40 Z" fill="{c}" {st(5)}/>'
            f'<rect x="14" y="38" width="42" height="108" rx="6" fill="{c}" {st(5)}/>'
            f'<rect x="14" y="62" width="42" height="40" fill="#fff" opacity="0.75" {st(4)}/>'
            f'<path d="M 22 82 L 48 82" {st(4, "#" + colour)}/>')


def brush(w, h, colour):
    c = "#" + colour
    return (f'<rect x="40" y="62" width="20" height="84" rx="9" fill="{WOOD}" {st(5)}/>'
            f'<rect x="34" y="50" width="32" height="20" fill="#d8dde4" {st(5)}/>'
            f'<path d="M 34 52 C 28 34 40 14 50 4 C 60 14 72 34 66 52 Z" fill="{c}" {st(5)}/>'
            f'<path d="M 44 40 C 44 30 48 20 52 14" stroke="#fff" stroke-opacity="0.5" stroke-width="4" '
            f'stroke-linecap="round" fill="none"/>')


for n, colour in enumerate(PALETTE, start=1):
    art(f"{BOOK}Crayon{n}.png", 70, 150)(lambda w, h, c=colour: crayon(w, h, c))
    art(f"gfx/SceneGameStickerBooks/Brush{n}.png", 100, 150)(lambda w, h, c=colour: brush(w, h, c))


@art(f"{PICK}TitleSelectImage.png", 520, 90)
def title_id(w, h):
    return text_block("Pilih Gambar", w / 2, 70, 72, [ORANGE, YELLOW, PINK, GREEN, BLUE], 9, shadow=4, max_w=w - 20)


@art(f"{PICK}EN_TitleSelectImage.png", 520, 90)
def title_en(w, h):
    return text_block("Pick a Picture", w / 2, 70, 72, [ORANGE, YELLOW, PINK, GREEN, BLUE], 9, shadow=4, max_w=w - 20)


@art("gfx/TextPictureNotSaved.png", 560, 120)
def text_not_saved_id(w, h):
    return text_block("Gambar Tidak Tersimpan", w / 2, 80, 64, [ORANGE], 9, shadow=4, max_w=w - 30)


@art("gfx/EN_TextPictureNotSaved.png", 560, 120)
def text_not_saved_en(w, h):
    return text_block("Picture Not Saved", w / 2, 80, 70, [ORANGE], 9, shadow=4, max_w=w - 30)
