"""Shared palette and drawing helpers for the app's SVG art (authoring only)."""
import math
from textpath import glyphs, text_path

# Palette: one set of colours for every screen.
OL = "#3d2416"        # outline: dark warm brown
CREAM = "#fff6dc"
WHITE = "#ffffff"
SKY_TOP = "#5cc8f5"
SKY_BOTTOM = "#c6efff"
GRASS = "#7cc242"
GRASS_DARK = "#5aa631"
GRASS_LIGHT = "#a8dc5e"
RED = "#ef4b3f"
RED_DARK = "#c2322a"
ORANGE = "#ff9a1f"
ORANGE_DARK = "#e07800"
YELLOW = "#ffd23f"
YELLOW_DARK = "#f0b400"
GREEN = "#4cc25a"
GREEN_DARK = "#2f9a3e"
BLUE = "#3a9bff"
BLUE_DARK = "#1f74d6"
PINK = "#ff6fa8"
PINK_DARK = "#e04585"
PURPLE = "#9b6bf0"
PURPLE_DARK = "#7446cf"
WOOD = "#cf8e50"
WOOD_DARK = "#a86a32"
WOOD_LIGHT = "#e8b078"
SKIN = "#ffd2a8"
SKIN_DARK = "#f0b080"
BROWN = "#8a5a34"


def svg(w, h, body, defs=""):
    d = f"<defs>{defs}</defs>" if defs else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">{d}{body}</svg>\n')


def st(width, color=OL):
    """Stroke attributes with round joins and caps."""
    return (f'stroke="{color}" stroke-width="{width:.1f}" stroke-linejoin="round" '
            f'stroke-linecap="round"')


def outlined(d, fill, sw, color=OL, extra=""):
    """A shape drawn with a thick outline outside its fill (outline first, fill on top)."""
    return (f'<path d="{d}" fill="{color}" {st(sw, color)} {extra}/>'
            f'<path d="{d}" fill="{fill}" {extra}/>')


def shape(tag_attrs, fill, sw, color=OL):
    """Any element given as 'circle cx=.. cy=.. r=..' with fill and outline."""
    return f'<{tag_attrs} fill="{fill}" {st(sw, color)}/>'


def text_block(text, cx, baseline, size, fills, sw, font="dosis", spacing=0.0, shadow=0.0,
               rot=None, max_w=None, bob=0.0):
    """Big readable text: each letter filled (fills cycles through a list), thick dark outline,
    optional drop shadow, optional per-letter tilt/bob for a playful look. Centred at cx."""
    if isinstance(fills, str):
        fills = [fills]
    gl, w, cap = glyphs(text, font, size, spacing)
    scale = 1.0
    if max_w and w > max_w:
        scale = max_w / w
    x0 = cx - w * scale / 2
    parts_shadow, parts_ol, parts_fill = [], [], []
    i = 0
    for d, x, adv in gl:
        if not d:
            continue
        fill = fills[i % len(fills)]
        lx = x + adv / 2
        ang = rot[i % len(rot)] if rot else 0
        dy = (bob if i % 2 else -bob)
        tf = (f'translate({x0:.1f},{baseline + dy:.1f}) scale({scale:.4f}) '
              f'rotate({ang},{lx:.1f},{-cap/2:.1f})')
        if shadow:
            parts_shadow.append(f'<g transform="translate(0,{shadow})"><path transform="{tf}" d="{d}" '
                                f'fill="{OL}" {st(sw / scale)}/></g>')
        parts_ol.append(f'<path transform="{tf}" d="{d}" fill="{OL}" {st(sw / scale)}/>')
        parts_fill.append(f'<path transform="{tf}" d="{d}" fill="{fill}"/>')
        i += 1
    return "".join(parts_shadow + parts_ol + parts_fill)


def highlight_ellipse(cx, cy, rx, ry, opacity=0.35, rot=0):
    return (f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="#fff" opacity="{opacity}" '
            f'transform="rotate({rot},{cx},{cy})"/>')


def round_button(size, color, dark, icon, ring=True):
    """A round, thick-outlined candy button: dark base below, coloured face, soft shine, icon on top."""
    c = size / 2
    sw = max(4.0, size * 0.045)
    r = c - sw / 2 - size * 0.02
    depth = size * 0.05
    face_r = r - depth / 2
    cy = c - depth / 2
    b = []
    b.append(f'<circle cx="{c}" cy="{cy + depth}" r="{face_r}" fill="{dark}" {st(sw)}/>')
    b.append(f'<circle cx="{c}" cy="{cy}" r="{face_r}" fill="{color}" {st(sw)}/>')
    if ring:
        b.append(f'<circle cx="{c}" cy="{cy}" r="{face_r * 0.82}" fill="none" stroke="#fff" '
                 f'stroke-opacity="0.45" stroke-width="{size * 0.02}" stroke-dasharray="{size*0.05} {size*0.045}" stroke-linecap="round"/>')
    b.append(f'<path d="M {c - face_r * 0.62} {cy - face_r * 0.35} A {face_r * 0.75} {face_r * 0.75} 0 0 1 '
             f'{c + face_r * 0.2} {cy - face_r * 0.72}" fill="none" stroke="#fff" stroke-opacity="0.55" '
             f'stroke-width="{size * 0.055}" stroke-linecap="round"/>')
    b.append(f'<g transform="translate({c},{cy})">{icon}</g>')
    return "".join(b)


def pill_button(w, h, color, dark, inner):
    sw = max(4.0, h * 0.06)
    depth = h * 0.07
    x, y = sw / 2 + 2, sw / 2 + 2
    bw, bh = w - 2 * x, h - 2 * y - depth
    r = bh / 2
    b = [f'<rect x="{x}" y="{y + depth}" width="{bw}" height="{bh}" rx="{r}" fill="{dark}" {st(sw)}/>',
         f'<rect x="{x}" y="{y}" width="{bw}" height="{bh}" rx="{r}" fill="{color}" {st(sw)}/>',
         f'<path d="M {x + r * 0.7} {y + bh * 0.28} L {x + bw - r * 0.7} {y + bh * 0.28}" stroke="#fff" '
         f'stroke-opacity="0.45" stroke-width="{bh * 0.13}" stroke-linecap="round"/>',
         f'<g transform="translate({w / 2},{y + bh / 2})">{inner}</g>']
    return "".join(b)


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return " ".join(pts)


def star(cx, cy, r_out, fill, sw, r_in_ratio=0.5, rot=-90, color=OL):
    pts = star_points(cx, cy, r_out, r_out * r_in_ratio, 5, rot)
    return f'<polygon points="{pts}" fill="{fill}" {st(sw, color)}/>'


def cloud(cx, cy, s, fill=WHITE, sw=5.0, shade="#dff3ff"):
    """A puffy cloud centred at (cx, cy), about 2.2*s wide."""
    bumps = [(-0.62, 0.18, 0.42), (-0.22, -0.12, 0.55), (0.3, -0.05, 0.48), (0.68, 0.2, 0.36)]
    d_ol = "".join(f'<circle cx="{cx + bx * s:.1f}" cy="{cy + by * s:.1f}" r="{br * s:.1f}" fill="{OL}" {st(sw)}/>'
                   for bx, by, br in bumps)
    base = f'<rect x="{cx - 0.95 * s:.1f}" y="{cy + 0.05 * s:.1f}" width="{1.9 * s:.1f}" height="{0.5 * s:.1f}" rx="{0.25 * s:.1f}"'
    d_ol += base + f' fill="{OL}" {st(sw)}/>'
    d_fill = "".join(f'<circle cx="{cx + bx * s:.1f}" cy="{cy + by * s:.1f}" r="{br * s:.1f}" fill="{fill}"/>'
                     for bx, by, br in bumps)
    d_fill += base + f' fill="{fill}"/>'
    d_fill += (f'<rect x="{cx - 0.8 * s:.1f}" y="{cy + 0.33 * s:.1f}" width="{1.6 * s:.1f}" height="{0.14 * s:.1f}" '
               f'rx="{0.07 * s:.1f}" fill="{shade}"/>')
    return d_ol + d_fill


def rays(cx, cy, n, r_in, r_out, color, opacity, width_deg, rot=0):
    parts = []
    for i in range(n):
        a0 = math.radians(rot + i * 360 / n - width_deg / 2)
        a1 = math.radians(rot + i * 360 / n + width_deg / 2)
        parts.append(f"M {cx + r_in * math.cos(a0):.1f} {cy + r_in * math.sin(a0):.1f} "
                     f"L {cx + r_out * math.cos(a0):.1f} {cy + r_out * math.sin(a0):.1f} "
                     f"A {r_out} {r_out} 0 0 1 {cx + r_out * math.cos(a1):.1f} {cy + r_out * math.sin(a1):.1f} "
                     f"L {cx + r_in * math.cos(a1):.1f} {cy + r_in * math.sin(a1):.1f} Z")
    return f'<path d="{" ".join(parts)}" fill="{color}" opacity="{opacity}"/>'


def radial(id_, stops):
    s = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in stops)
    return f'<radialGradient id="{id_}" cx="0.5" cy="0.5" r="0.5">{s}</radialGradient>'


def linear(id_, stops, x1=0, y1=0, x2=0, y2=1):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    return f'<linearGradient id="{id_}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">{s}</linearGradient>'
