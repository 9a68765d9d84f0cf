"""The six coloring pictures: every shape of a picture drawn once, from which the outlines (Line%d),
the white shapes (Line%dShape%d) and the coloured thumbnails are all made, so they cannot drift apart.

A picture is a list of regions in drawing order (z); a region is one or more primitives filled alike.
Where regions overlap, the upper one owns the pixels. The outlines are the visible edges: each region's
union outlined outside its fill, later regions covering what lies below. A shape is its region minus
every region above it, widened by half an outline so that neighbours meet under the outline. Each
shape's picture is padded so that its centre is the place the coloring screen puts it at.

Coordinates: the outline picture's own pixels (LINE_W x LINE_H, y down). The screen shows it centred
at (562, 414) (y up), so a screen place (X, Y) is the picture point (X - 162, 694 - Y).
"""
import math
from common import OL, RED, ORANGE, YELLOW, GREEN, GREEN_DARK, GRASS, GRASS_LIGHT, BLUE, PINK, PURPLE, \
    WOOD, WOOD_DARK, WOOD_LIGHT, SKIN, CREAM, BROWN, WHITE

LINE_W, LINE_H = 800, 560
LINE = 7.0  # outline width in pixels, outside each region


def E(cx, cy, rx, ry, rot=0):
    el = f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" transform="rotate({rot},{cx},{cy})"/>'
    r = max(rx, ry) if rot else 0
    hw, hh = (r, r) if rot else (rx, ry)
    return ("fill", el, (cx - hw, cy - hh, cx + hw, cy + hh))


def C(cx, cy, r):
    return ("fill", f'<circle cx="{cx}" cy="{cy}" r="{r}"/>', (cx - r, cy - r, cx + r, cy + r))


def R(x, y, w, h, r=0):
    return ("fill", f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}"/>', (x, y, x + w, y + h))


def P(points):
    pts = " ".join(f"{x},{y}" for x, y in points)
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return ("fill", f'<polygon points="{pts}"/>', (min(xs), min(ys), max(xs), max(ys)))


def S(d, width, bbox):
    """A thick stroked line (tails, arms): its width is the region's body."""
    return ("stroke", f'<path d="{d}" fill="none" stroke-linecap="round" stroke-linejoin="round"/>', bbox, width)


def rays(cx, cy, r0, r1, n=8, half=9):
    out = []
    for k in range(n):
        a = math.radians(k * 360 / n - 90)
        b0, b1 = a - math.radians(half), a + math.radians(half)
        out.append(P([(round(cx + r0 * math.cos(b0), 1), round(cy + r0 * math.sin(b0), 1)),
                      (round(cx + r1 * math.cos(a), 1), round(cy + r1 * math.sin(a), 1)),
                      (round(cx + r0 * math.cos(b1), 1), round(cy + r0 * math.sin(b1), 1))]))
    return out


def cloud(cx, cy, s=1.0):
    return [C(cx - 45 * s, cy + 8 * s, 30 * s), C(cx - 5 * s, cy - 12 * s, 40 * s), C(cx + 40 * s, cy + 5 * s, 32 * s),
            R(cx - 70 * s, cy + 5 * s, 140 * s, 32 * s, 16 * s)]


def flower(cx, cy, r=14):
    return [C(round(cx + r * math.cos(math.radians(a)), 1), round(cy + r * math.sin(math.radians(a)), 1), r * 0.8)
            for a in range(-90, 270, 72)] + [C(cx, cy, r * 0.7)]


def tuft(cx, cy, w=70, h=45):
    x0, n = cx - w / 2, 4
    pts = [(x0, cy + h / 2)]
    for k in range(n):
        pts.append((round(x0 + w * (k + 0.5) / n, 1), cy - h / 2 + (0 if k % 2 else 10)))
        pts.append((round(x0 + w * (k + 1) / n, 1), cy + h / 4))
    pts[-1] = (x0 + w, cy + h / 2)
    return [P(pts)]


def region(index, z, prims, fill):
    return {"i": index, "z": z, "prims": prims if isinstance(prims, list) else [prims], "fill": fill}


def dot(x, y, r=6):
    return f'<circle cx="{x}" cy="{y}" r="{r}" fill="#fff"/>'


def line(d, w=5):
    return f'<path d="{d}" fill="none" stroke="#fff" stroke-width="{w}" stroke-linecap="round" stroke-linejoin="round"/>'


PICTURES = {}

# 1: a cow with a bell under two trees.
PICTURES[1] = dict(regions=[
    region(20, 1, R(270, 120, 36, 130, 8), WOOD),
    region(21, 1, R(472, 118, 36, 110, 8), WOOD),
    region(18, 2, [C(287, 68, 60), C(240, 102, 44), C(334, 102, 44)], GREEN),
    region(19, 2, [C(491, 66, 60), C(444, 100, 44), C(538, 100, 44)], GREEN),
    region(9, 2, tuft(665, 438, 80, 50), GRASS),
    region(7, 3, R(428, 330, 34, 75, 10), WHITE),
    region(10, 3, [R(488, 335, 34, 68, 10), R(486, 395, 38, 26, 9)], WHITE),
    region(5, 3, R(560, 335, 34, 70, 10), WHITE),
    region(16, 3, [R(622, 330, 34, 72, 10), R(620, 392, 38, 26, 9)], WHITE),
    region(8, 3.5, R(426, 398, 38, 26, 9), BROWN),
    region(6, 3.5, R(558, 398, 38, 26, 9), BROWN),
    region(3, 3.8, S("M 682 246 C 712 256 728 296 738 336", 14, (675, 240, 745, 345)), WHITE),
    region(0, 4, E(541, 277, 150, 85), WHITE),
    region(1, 5, E(626, 238, 44, 30, 12), BROWN),
    region(17, 5, E(478, 305, 34, 26, -10), BROWN),
    region(2, 5, E(748, 352, 15, 24, -25), BROWN),
    region(11, 5, [P([(336, 205), (326, 168), (362, 192)]), P([(434, 205), (444, 168), (408, 192)])], CREAM),
    region(12, 5, R(362, 302, 72, 18, 9), RED),
    region(14, 5.5, C(398, 366, 7), YELLOW),
    region(13, 6, P([(384, 318), (412, 318), (422, 352), (374, 352)]), YELLOW),
    region(4, 6, E(385, 242, 58, 62), WHITE),
    region(15, 7, E(385, 282, 46, 28), PINK),
], details=[
    dot(362, 232, 7), dot(408, 232, 7), dot(372, 282, 5), dot(398, 282, 5),
    line("M 368 298 Q 385 306 402 298", 4), line("M 384 330 L 412 330", 4),
])

# 2: a happy pig by a mud puddle, sun and cloud above.
PICTURES[2] = dict(regions=[
    region(7, 1, E(295, 470, 110, 30), BROWN),
    region(8, 1, flower(118, 470, 16), PINK),
    region(9, 1, flower(192, 430, 15), YELLOW),
    region(10, 1, tuft(359, 430, 80, 50), GRASS),
    region(5, 1, [C(369, 86, 44)] + rays(369, 86, 50, 78), YELLOW),
    region(6, 1, cloud(575, 80, 1.1), WHITE),
    region(1, 2, S("M 708 262 C 744 252 748 212 724 204 C 700 198 698 228 718 228", 12, (700, 195, 752, 268)),
           PINK),
    region(11, 2, [P([(412, 220), (416, 158), (462, 196)]), P([(534, 220), (530, 158), (484, 196)])], PINK),
    region(0, 3, [E(580, 300, 135, 92), C(473, 255, 78), R(470, 350, 36, 62, 12), R(530, 362, 36, 54, 12),
                  R(612, 362, 36, 54, 12), R(668, 345, 36, 62, 12)], PINK),
    region(2, 4, E(445, 240, 14, 16), WHITE),
    region(3, 4, E(501, 240, 14, 16), WHITE),
    region(4, 4, E(473, 292, 36, 25), PINK),
], details=[
    dot(448, 244, 6), dot(498, 244, 6), dot(462, 292, 6), dot(484, 292, 6),
    line("M 446 322 Q 473 340 500 322", 5), line("M 118 486 L 118 540", 5), line("M 192 445 L 192 520", 5),
])

# 3: a hen in front of a hay bale, with an egg, a butterfly, sun and cloud.
PICTURES[3] = dict(regions=[
    region(7, 1, cloud(245, 80, 1.0), WHITE),
    region(2, 1, [C(648, 150, 42)] + rays(648, 150, 48, 74), YELLOW),
    region(8, 1, [E(436, 96, 17, 25, -20), E(466, 96, 17, 25, 20)], PURPLE),
    region(9, 1, tuft(196, 455, 90, 55), GRASS),
    region(1, 2, R(455, 240, 150, 105, 14), YELLOW),
    region(0, 3, [E(370, 320, 125, 92), E(262, 262, 38, 62, -35)], WHITE),
    region(10, 3.5, [C(350, 138, 18), C(372, 128, 20), C(394, 138, 18)], RED),
    region(3, 4, C(371, 194, 58), WHITE),
    region(4, 4, E(556, 378, 30, 38), CREAM),
    region(5, 5, E(410, 335, 62, 40, 15), WHITE),
    region(6, 5, P([(352, 212), (392, 212), (372, 246)]), ORANGE),
], details=[
    dot(394, 186, 7), dot(348, 186, 7), line("M 340 410 L 336 455 M 320 458 L 352 458", 6),
    line("M 398 410 L 402 455 M 386 458 L 418 458", 6), line("M 451 80 L 451 112", 5),
    line("M 470 270 L 590 270 M 470 310 L 590 310", 4),
])

# 4: the farmer with a basket of apples, a carrot and a piglet.
PICTURES[4] = dict(regions=[
    region(3, 2.5, S("M 200 440 C 176 434 176 414 190 414 C 204 414 200 430 186 430", 7, (170, 408, 206, 446)),
           PINK),
    region(19, 3, P([(572, 408), (642, 420), (572, 434)]), ORANGE),
    region(5, 3, [E(250, 445, 55, 38), R(212, 468, 16, 24, 6), R(266, 468, 16, 24, 6)], PINK),
    region(6, 3.5, P([(286, 406), (302, 382), (314, 410)]), PINK),
    region(4, 4, C(300, 432, 30), PINK),
    region(8, 3, R(368, 212, 144, 96, 34), RED),
    region(17, 4, S("M 502 236 C 520 262 526 296 526 326", 30, (485, 225, 545, 340)), RED),
    region(9, 4, R(394, 372, 42, 46, 8), BLUE),
    region(11, 4, R(448, 372, 42, 46, 8), BLUE),
    region(13, 4, R(420, 192, 36, 32, 6), SKIN),
    region(0, 5, [R(386, 262, 108, 118, 16), R(404, 236, 72, 40, 8)], BLUE),
    region(10, 5, R(382, 410, 62, 28, 12), BROWN),
    region(12, 5, R(442, 410, 62, 28, 12), BROWN),
    region(15, 5, E(390, 156, 14, 20), SKIN),
    region(2, 6, [C(562, 314, 16), C(590, 306, 17), C(606, 320, 15)], RED),
    region(18, 6, C(527, 338, 17), SKIN),
    region(14, 6, C(438, 150, 50), SKIN),
    region(7, 7, [E(440, 104, 96, 18), R(394, 36, 92, 70, 22)], YELLOW),
    region(16, 7, E(438, 180, 30, 11), WHITE),
    region(1, 7.5, R(536, 322, 82, 54, 12), WOOD),
], details=[
    dot(420, 146, 6), dot(456, 146, 6), dot(300, 420, 4), line("M 288 446 Q 298 452 308 446", 3), f'<ellipse cx="322" cy="434" rx="9" ry="7" fill="none" stroke="#fff" stroke-width="4"/>',
    line("M 426 196 Q 438 204 450 196", 4), dot(420, 256, 5), dot(460, 256, 5),
    line("M 548 326 Q 577 290 606 326", 5), line("M 596 410 L 612 396 M 600 414 L 620 404", 4),
])

# 5: a fluffy sheep by a bush, with flowers and the sun.
PICTURES[5] = dict(regions=[
    region(5, 0, R(60, 330, 680, 140, 40), GRASS_LIGHT),
    region(2, 1, [C(371, 62, 34)] + rays(371, 62, 40, 52, 8, 10), YELLOW),
    region(1, 1, [C(580, 268, 45), C(625, 258, 40), C(642, 300, 38), C(590, 310, 40), C(540, 305, 32)], GREEN),
    region(6, 1, flower(130, 452, 15), PINK),
    region(7, 1, flower(200, 430, 14), PURPLE),
    region(8, 1, flower(338, 436, 14), ORANGE),
    region(4, 2, [R(362, 318, 22, 98, 8), R(402, 328, 22, 90, 8), R(470, 328, 22, 90, 8), R(510, 318, 22, 98, 8)],
           "#6b4a3a"),
    region(0, 3, [C(340, 240, 50), C(390, 196, 55), C(455, 196, 55), C(505, 240, 50), C(470, 290, 52),
                  C(400, 295, 55), C(350, 282, 45), E(420, 245, 100, 65)], WHITE),
    region(3, 4, [E(318, 172, 40, 52, 15), E(278, 148, 24, 11, -20)], "#6b4a3a"),
], details=[
    dot(306, 164, 6), dot(330, 168, 6), line("M 300 200 Q 312 208 324 200", 4),
])

# 6: a red barn with its door, window and hayloft, on the grass with a path and a hay bale.
PICTURES[6] = dict(regions=[
    region(1, 1, R(150, 288, 560, 112, 40), GRASS),
    region(2, 2, P([(400, 296), (490, 296), (640, 402), (520, 402)]), WOOD_LIGHT),
    region(3, 2, R(610, 318, 96, 70, 14), YELLOW),
    region(5, 3, R(290, 128, 155, 172), RED),
    region(0, 3, R(445, 128, 155, 172), RED),
    region(4, 3.5, P([(298, 132), (445, 40), (592, 132)]), RED),
    region(9, 4, R(395, 172, 100, 128, 6), WOOD),
    region(6, 4, R(515, 165, 60, 50, 6), BLUE),
    region(7, 5, P([(262, 140), (445, 16), (445, 50), (288, 156)]), "#8a3a2a"),
    region(8, 5, P([(628, 140), (445, 16), (445, 50), (602, 156)]), "#8a3a2a"),
], details=[
    f'<circle cx="445" cy="92" r="22" fill="none" stroke="#fff" stroke-width="5"/>',
    line("M 395 172 L 495 300 M 495 172 L 395 300", 5), line("M 545 165 L 545 215 M 515 190 L 575 190", 4),
    line("M 620 340 L 696 340 M 620 366 L 696 366", 4),
])


def regions_in_order(picture):
    return sorted(PICTURES[picture]["regions"], key=lambda r: r["z"])


def _paint(prim, fill, stroke, width):
    """A primitive with the given paint: fill colour (or none), stroke colour and width (0 = none)."""
    kind, el = prim[0], prim[1]
    if kind == "stroke":
        w = prim[3] + width
        return el.replace("/>", f' stroke="{fill}" stroke-width="{w}"/>') if fill != "none" else ""
    attrs = f' fill="{fill}"'
    if width:
        attrs += f' stroke="{stroke}" stroke-width="{width}" stroke-linejoin="round"'
    return el.replace("/>", attrs + "/>", 1)


def _outlined(reg, line_colour, fill_colour, width):
    """The region's union outlined outside its fill: every outline first, then every fill."""
    out = [_paint(p, line_colour, line_colour, 2 * width) for p in reg["prims"]]
    out += [_paint(p, fill_colour, fill_colour, 0) for p in reg["prims"]]
    return "".join(out)


def line_art_body(picture):
    mask = "".join(_outlined(r, "#fff", "#000", LINE) for r in regions_in_order(picture))
    mask += "".join(PICTURES[picture]["details"])
    defs = (f'<mask id="m" maskUnits="userSpaceOnUse" x="0" y="0" width="{LINE_W}" height="{LINE_H}">'
            f'<rect width="{LINE_W}" height="{LINE_H}" fill="#000"/>{mask}</mask>')
    return f'<rect width="{LINE_W}" height="{LINE_H}" fill="{OL}" mask="url(#m)"/>', defs


def shape_box(reg):
    x0 = min(p[2][0] for p in reg["prims"]) - LINE
    y0 = min(p[2][1] for p in reg["prims"]) - LINE
    x1 = max(p[2][2] for p in reg["prims"]) + LINE
    y1 = max(p[2][3] for p in reg["prims"]) + LINE
    return x0, y0, x1, y1


def shape_size(picture, index, place):
    """Even picture size whose centre lands on `place` (picture coordinates) and holds the region."""
    reg = next(r for r in PICTURES[picture]["regions"] if r["i"] == index)
    x0, y0, x1, y1 = shape_box(reg)
    px, py = place
    hw = math.ceil(max(px - x0, x1 - px, 4))
    hh = math.ceil(max(py - y0, y1 - py, 4))
    return 2 * hw, 2 * hh


def shape_body(picture, index, place, w, h):
    order = regions_in_order(picture)
    k = next(n for n, r in enumerate(order) if r["i"] == index)
    own = "".join(_paint(p, "#fff", "#fff", LINE) for p in order[k]["prims"])
    above = "".join(_paint(p, "#000", "#000", 0) for r in order[k + 1:] for p in r["prims"])
    tx, ty = w / 2 - place[0], h / 2 - place[1]
    defs = (f'<mask id="m" maskUnits="userSpaceOnUse" x="0" y="0" width="{w}" height="{h}">'
            f'<g transform="translate({tx},{ty})">{own}{above}</g></mask>')
    return f'<rect width="{w}" height="{h}" fill="#fff" mask="url(#m)"/>', defs


def coloured(picture, width=LINE):
    """The picture painted in its suggested colours with its outlines (thumbnails)."""
    body = "".join(_outlined(r, OL, r["fill"], width) for r in regions_in_order(picture))
    details = "".join(PICTURES[picture]["details"]).replace('"#fff"', f'"{OL}"')
    return body + details
