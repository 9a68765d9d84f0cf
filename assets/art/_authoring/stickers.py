"""Sticker book art: five farm backgrounds to fill, ten farm stickers, the panels, the tool buttons and
the arrows. The paint brushes of the colour strip are drawn with the coloring book's (coloring.py)."""
import math
import random

from make_art import art
from common import *  # noqa: F403
import scenery as sc
import songfarm as sf
import coloring as co

BOOK = "gfx/SceneGameStickerBooks/"




@art(f"{BOOK}BG1.png", 1664, 768)
def bg_barnyard(w, h):
    """Barnyard: barn and silo, fences, a wide open yard to fill."""
    body, defs = sc.sky(w, h, id_="bg1")
    b = [body, sc.sun(1380, 110, 60), cloud(520, 90, 50), cloud(980, 70, 42)]
    b.append(sc.hill(w, 360, 40, 2.0, "#b5e47a", 5, phase=0.6))
    b.append(sc.silo(1150, 470, 80))
    b.append(sc.barn(960, 480, 150))
    b.append(sc.tree(420, 470, 80, 1))
    b.append(sc.fence(-20, 760, 500, 55))
    b.append(sc.fence(1180, 1690, 500, 55))
    b.append(sc.hill(w, 500, 12, 1.2, GRASS_LIGHT, 6, phase=2.0))
    b.append(f'<path d="M 760 768 C 820 640 900 560 960 480 L 1010 480 C 1050 560 1100 660 1160 768 Z" fill="{WOOD_LIGHT}" {st(6)}/>')
    rng = random.Random(11)
    for _ in range(26):
        x, y = rng.uniform(20, w - 20), rng.uniform(560, 760)
        if 740 < x < 1180:
            continue
        b.append(sc.flower(x, y, rng.uniform(9, 13), rng.choice([PINK, YELLOW, WHITE, PURPLE])))
    return "".join(b), defs


@art(f"{BOOK}BG2.png", 1664, 768)
def bg_pond(w, h):
    """Pond: a big blue pond with lily pads and reeds in a meadow."""
    body, defs = sc.sky(w, h, id_="bg2", top="#7fd6ff", bottom="#e0f7ff")
    b = [body, sc.sun(300, 110, 55), cloud(800, 80, 48), cloud(1300, 120, 55)]
    b.append(sc.hill(w, 380, 36, 1.7, "#b5e47a", 5, phase=1.1))
    b.append(sc.tree(180, 440, 70, 0))
    b.append(sc.tree(1500, 430, 80, 0))
    b.append(sc.hill(w, 470, 14, 1.0, GRASS_LIGHT, 6, phase=0.4))
    b.append(f'<ellipse cx="{w / 2}" cy="610" rx="560" ry="120" fill="#4fb7f2" {st(7)}/>')
    b.append(f'<ellipse cx="{w / 2 - 60}" cy="590" rx="420" ry="70" fill="#7fd0ff" opacity="0.6"/>')
    for x, y in ((560, 600), (980, 650), (1150, 570), (720, 660)):
        b.append(f'<path d="M {x} {y} m -34 0 a 34 16 0 1 0 68 0 a 34 16 0 1 0 -68 0 Z" fill="{GREEN}" {st(5)}/>')
        b.append(f'<path d="M {x} {y} L {x + 30} {y - 6}" {st(4)}/>')
    for x in (300, 330, 1360, 1390, 1420):
        b.append(f'<path d="M {x} 640 L {x} 520" {st(7, GREEN_DARK)}/><rect x="{x - 7}" y="500" width="14" height="36" rx="7" fill="{BROWN}" {st(4)}/>')
    return "".join(b), defs


@art(f"{BOOK}BG3.png", 1664, 768)
def bg_meadow(w, h):
    """Meadow: rolling hills full of flowers under a rainbow."""
    body, defs = sc.sky(w, h, id_="bg3", top="#66ccf5", bottom="#d9f5ff")
    b = [body]
    for i, c in enumerate([RED, ORANGE, YELLOW, GREEN, BLUE, PURPLE]):
        r = 620 - i * 26
        b.append(f'<path d="M {w / 2 - r} 520 A {r} {r} 0 0 1 {w / 2 + r} 520" fill="none" stroke="{c}" stroke-width="26" opacity="0.85"/>')
    b += [cloud(w / 2 - 600, 470, 60), cloud(w / 2 + 600, 470, 60), sc.sun(1450, 90, 50)]
    b.append(sc.hill(w, 430, 60, 1.4, "#a8dc5e", 6, phase=0.2))
    b.append(sc.hill(w, 560, 30, 2.2, GRASS, 6, phase=1.7))
    rng = random.Random(5)
    for _ in range(60):
        x, y = rng.uniform(10, w - 10), rng.uniform(470, 760)
        b.append(sc.flower(x, y, rng.uniform(9, 14), rng.choice([PINK, YELLOW, WHITE, PURPLE, ORANGE])))
    return "".join(b), defs


@art(f"{BOOK}BG4.png", 1664, 768)
def bg_orchard(w, h):
    """Orchard: rows of apple trees with a basket and a path."""
    body, defs = sc.sky(w, h, id_="bg4", top="#8fdcff", bottom="#f0fbff")
    b = [body, sc.sun(820, 100, 55), cloud(300, 80, 45), cloud(1320, 70, 50)]
    b.append(sc.hill(w, 400, 30, 1.6, "#b5e47a", 5, phase=2.4))
    for x in range(120, w, 260):
        b.append(sc.tree(x, 470, 70, 1))
    b.append(sc.hill(w, 500, 10, 1.0, GRASS_LIGHT, 6, phase=0.8))
    for x in range(250, w, 300):
        b.append(sc.tree(x, 640, 95, 1))
    b.append(sf.hay_bale(1450, 740, 150, 100))
    return "".join(b), defs


@art(f"{BOOK}BG5.png", 1664, 768)
def bg_night(w, h):
    """Night farm: a big smiling moon, stars, the barn with lit windows."""
    body, defs = sc.sky(w, h, id_="bg5", top="#1d2a6b", bottom="#4a5bb0")
    b = [body]
    rng = random.Random(7)
    for _ in range(50):
        x, y = rng.uniform(10, w - 10), rng.uniform(10, 380)
        b.append(star(x, y, rng.uniform(6, 12), "#fff3a0", 2, 0.45))
    b.append(f'<circle cx="1320" cy="140" r="80" fill="#fff6c8" {st(6)}/>'
             f'<circle cx="1295" cy="125" r="9" fill="{OL}"/><circle cx="1345" cy="125" r="9" fill="{OL}"/>'
             f'<path d="M 1290 160 Q 1320 185 1350 160" fill="none" {st(6)}/>')
    b.append(sc.hill(w, 400, 40, 1.8, "#3f8f4a", 5, phase=0.9))
    b.append(sc.barn(560, 500, 140))
    b.append(f'<rect x="530" y="330" width="60" height="50" rx="8" fill="{YELLOW}" {st(5)}/>')
    b.append(sc.fence(760, 1690, 520, 55))
    b.append(sc.hill(w, 520, 12, 1.1, "#4ea35a", 6, phase=2.1))
    return "".join(b), defs


def sticker(w, h, inner):
    """A sticker: the picture on a thick white border with a soft shadow, as children's stickers are."""
    defs = ('<filter id="edge" x="-10%" y="-10%" width="120%" height="120%">'
            '<feMorphology in="SourceAlpha" operator="dilate" radius="7" result="grown"/>'
            '<feFlood flood-color="#ffffff"/><feComposite in2="grown" operator="in" result="white"/>'
            '<feOffset in="grown" dy="3" result="low"/><feFlood flood-color="#000" flood-opacity="0.18"/>'
            '<feComposite in2="low" operator="in" result="shadow"/>'
            '<feMerge><feMergeNode in="shadow"/><feMergeNode in="white"/><feMergeNode in="SourceGraphic"/></feMerge>'
            '</filter>')
    return f'<g transform="translate({w * 0.06},{h * 0.06}) scale(0.88)" filter="url(#edge)">{inner}</g>', defs


STICKERS = {
    1: lambda: sc.barn(130, 235, 100),
    2: lambda: sf.place(sf.cow_head(bell=True), 130, 140, 1.45),
    3: lambda: sc.hen(120, 240, 165),
    4: lambda: sf.place(sf.pig_face(bow=True), 130, 148, 1.65),
    5: lambda: sheep(),
    6: lambda: tractor(),
    7: lambda: sc.tree(130, 245, 115, 1),
    8: lambda: sc.piglet(135, 215, 140),
    9: lambda: duck(),
    10: lambda: sc.sun(130, 130, 62),
}


def sheep():
    b = [f'<rect x="{x}" y="160" width="20" height="70" rx="8" fill="#6b4a3a" {st(6)}/>' for x in (80, 110, 150, 180)]
    wool = [(90, 120, 45), (130, 95, 50), (175, 120, 45), (160, 160, 42), (105, 160, 42), (135, 140, 55)]
    b += [f'<circle cx="{x}" cy="{y}" r="{r}" fill="{OL}" {st(8)}/>' for x, y, r in wool]
    b += [f'<circle cx="{x}" cy="{y}" r="{r}" fill="#fff"/>' for x, y, r in wool]
    b.append(f'<ellipse cx="62" cy="110" rx="34" ry="42" fill="#6b4a3a" {st(6)}/>')
    b.append(f'<ellipse cx="30" cy="92" rx="20" ry="9" fill="#6b4a3a" {st(5)}/>')
    b.append(f'<circle cx="52" cy="102" r="6" fill="#fff"/><circle cx="74" cy="102" r="6" fill="#fff"/>'
             f'<circle cx="53" cy="103" r="3" fill="{OL}"/><circle cx="75" cy="103" r="3" fill="{OL}"/>')
    return "".join(b)


def tractor():
    return (f'<rect x="40" y="120" width="150" height="60" rx="12" fill="{RED}" {st(7)}/>'
            f'<rect x="120" y="60" width="80" height="80" rx="10" fill="{RED}" {st(7)}/>'
            f'<rect x="134" y="72" width="52" height="40" rx="6" fill="#bfe8ff" {st(5)}/>'
            f'<rect x="60" y="86" width="16" height="40" rx="4" fill="#555" {st(5)}/>'
            f'<circle cx="180" cy="190" r="50" fill="#444" {st(7)}/><circle cx="180" cy="190" r="20" fill="{YELLOW}" {st(5)}/>'
            f'<circle cx="70" cy="205" r="32" fill="#444" {st(7)}/><circle cx="70" cy="205" r="12" fill="{YELLOW}" {st(5)}/>')


def duck():
    return (f'<ellipse cx="140" cy="170" rx="85" ry="55" fill="{YELLOW}" {st(7)}/>'
            f'<path d="M 200 150 L 238 120 L 225 170 Z" fill="{YELLOW}" {st(6)}/>'
            f'<circle cx="85" cy="95" r="48" fill="{YELLOW}" {st(7)}/>'
            f'<path d="M 40 100 L 8 112 L 40 122 Z" fill="{ORANGE}" {st(5)}/>'
            f'<circle cx="78" cy="86" r="7" fill="{OL}"/><circle cx="76" cy="84" r="2" fill="#fff"/>'
            f'<path d="M 110 160 Q 150 140 180 170" fill="none" {st(6, YELLOW_DARK)}/>'
            f'<path d="M 120 222 L 112 246 M 160 222 L 168 246" {st(7, ORANGE)}/>')


for n, draw in STICKERS.items():
    art(f"{BOOK}Sticker{n}.png", 260, 260)(lambda w, h, draw=draw: sticker(w, h, draw()))


@art(f"{BOOK}PanelBrush.png", 860, 140)
def panel_brush(w, h):
    return co.wood_panel(w, h, 40) + f'<rect x="100" y="26" width="660" height="88" rx="24" fill="{CREAM}" {st(4, WOOD_DARK)}/>'


@art(f"{BOOK}PanelButton.png", 120, 620)
def panel_button(w, h):
    return co.wood_panel(w, h, 40)


art(f"{BOOK}ArahKanan1.png", 60, 80)(lambda w, h: co.arrow(w, h, True))
art(f"{BOOK}ArahKiri1.png", 60, 80)(lambda w, h: co.arrow(w, h, False))


def star_icon(u):
    return star(0, 0, u, YELLOW, 4, 0.5)


def landscape_icon(u):
    return (f'<rect x="{-u}" y="{-u * 0.8}" width="{2 * u}" height="{1.6 * u}" rx="{u * 0.2}" fill="#bfe8ff" {st(4)}/>'
            f'<path d="M {-u} {u * 0.3} Q 0 {-u * 0.2} {u} {u * 0.3} L {u} {u * 0.6} Q {u} {u * 0.8} {u * 0.8} {u * 0.8} '
            f'L {-u * 0.8} {u * 0.8} Q {-u} {u * 0.8} {-u} {u * 0.6} Z" fill="{GREEN}" {st(4)}/>'
            f'<circle cx="{u * 0.4}" cy="{-u * 0.35}" r="{u * 0.2}" fill="{YELLOW}" {st(3)}/>')


BUTTONS = {
    "ButtonCamera1": (PURPLE, PURPLE_DARK, co.camera_icon(24)),
    "ButtonBG1": (BLUE, BLUE_DARK, landscape_icon(26)),
    "ButtonPilihan1": (PINK, PINK_DARK, star_icon(28)),
    "ButtonPilihan2": (ORANGE, ORANGE_DARK, co.brush_icon(26)),
    "ButtonDelete1": (RED, RED_DARK, co.trash_icon(24)),
}
for name, (face, dark, icon) in BUTTONS.items():
    art(f"{BOOK}{name}.png", 100, 100)(lambda w, h, face=face, dark=dark, icon=icon: round_button(w, face, dark, icon))
