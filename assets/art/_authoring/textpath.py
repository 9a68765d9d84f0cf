"""Turns a text into SVG path data with an installed font, so the pictures render the same everywhere.

Used only while authoring the art (make_art.py); the SVG files keep the finished outlines.
"""
from fontTools.ttLib import TTFont
from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen

FONTS = {
    "dosis": "/usr/share/fonts/opentype/dosis/Dosis-ExtraBold.otf",
    "dosis-bold": "/usr/share/fonts/opentype/dosis/Dosis-Bold.otf",
    "comic": "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf",
}
_cache = {}


def _font(name):
    if name not in _cache:
        _cache[name] = TTFont(FONTS[name])
    return _cache[name]


def glyphs(text, font="dosis", size=100.0, spacing=0.0):
    """Returns ([(path_d, x_offset, advance)], total_width, cap_height) for text at size px, baseline y=0.

    Each glyph's path is already placed at its x offset."""
    f = _font(font)
    scale = size / f["head"].unitsPerEm
    cmap = f.getBestCmap()
    gs = f.getGlyphSet()
    out = []
    x = 0.0
    for ch in text:
        gname = cmap.get(ord(ch))
        if gname is None:
            continue
        pen = SVGPathPen(gs, ntos=lambda v: f"{v:.1f}")
        gs[gname].draw(TransformPen(pen, (scale, 0, 0, -scale, x, 0)))
        adv = gs[gname].width * scale
        out.append((pen.getCommands(), x, adv))
        x += adv + spacing
    total = x - spacing if out else 0.0
    return out, total, f["OS/2"].sCapHeight * scale


def text_path(text, font="dosis", size=100.0, spacing=0.0):
    """One path for the whole text, baseline y=0, starting at x=0. Returns (d, width, cap_height)."""
    gl, w, cap = glyphs(text, font, size, spacing)
    return " ".join(d for d, _, _ in gl if d), w, cap
