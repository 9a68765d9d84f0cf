"""The song screen's rig: where each scene picture stands (design area 1024 x 768, y up), its anchor and
its start turn, and the cutting of one whole drawing into those parts.

Each character is drawn once in "world" coordinates: SVG units of the design area with y down
(world y = 768 - design y). A part is then cut out of that drawing so that, placed at its position
with its anchor and start rotation, it lands exactly on the drawing: the picture's size is measured
from what it contains (rendered once with rsvg-convert), so that the anchor falls on the pivot (a
shoulder, the root of a tail, a chin) and nothing is cut off. The same table places the rendered
pictures in the mock-ups (mockups.py).
"""
import hashlib
import io
import json
import math
import os
import subprocess

from make_art import REGISTRY

DIR = "gfx/Lagu8OldMacDonaldHadAFarm/"
H = 768
PAD = 4
_CACHE_FILE = "/tmp/semba-songrig-cache.json"
_cache = None


def world(x, y):
    """Design point (y up) to world point (y down)."""
    return x, H - y


def _load_cache():
    global _cache
    if _cache is None:
        try:
            with open(_CACHE_FILE) as f:
                _cache = json.load(f)
        except (OSError, ValueError):
            _cache = {}
    return _cache


def measure(content):
    """Bounding box (x0, y0, x1, y1) in world units of what the SVG content draws (alpha > 0)."""
    key = hashlib.sha1(content.encode()).hexdigest()
    cache = _load_cache()
    if key in cache:
        return tuple(cache[key])
    from PIL import Image
    ox, oy, cw, ch = 1000, 700, 3200, 2200
    doc = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{cw}" height="{ch}">'
           f'<g transform="translate({ox},{oy})">{content}</g></svg>')
    png = subprocess.run(["rsvg-convert"], input=doc.encode(), capture_output=True, check=True).stdout
    box = Image.open(io.BytesIO(png)).getchannel("A").point(lambda a: 255 if a > 8 else 0).getbbox()
    if box is None:
        raise ValueError("part draws nothing")
    res = (box[0] - ox, box[1] - oy, box[2] - ox, box[3] - oy)
    cache[key] = res
    with open(_CACHE_FILE, "w") as f:
        json.dump(cache, f)
    return res


def _extent(lo, hi, p, frac, name, axis):
    """Length of the picture along one axis so that the pivot p sits at frac of it (from the low
    side) and [lo, hi] fits with padding. Content on the wrong side of a 0/1 anchor is reported."""
    if frac <= 0:
        if lo < p - 1:
            print(f"  warning: {name}: {p - lo:.0f} px cut off on the low {axis} side of the pivot")
        return math.ceil(hi + PAD - p)
    if frac >= 1:
        if hi > p + 1:
            print(f"  warning: {name}: {hi - p:.0f} px cut off on the high {axis} side of the pivot")
        return math.ceil(p - (lo - PAD))
    return math.ceil(max((p - lo + PAD) / frac, (hi + PAD - p) / (1 - frac)))


class Part:
    """One scene picture cut from a world drawing."""

    def __init__(self, name, pos, draw, anchor=(0.5, 0.5), rot=0.0, size=None, defs=""):
        self.name, self.pos, self.anchor, self.rot, self.draw_fn = name, pos, anchor, rot, draw
        self.defs = defs
        px, py = world(*pos)
        self.pivot = (px, py)
        content = self._turned()
        if size is None:
            x0, y0, x1, y1 = measure(content)
            w = _extent(x0, x1, px, anchor[0], name, "x")
            # world y grows downwards, anchor y counts upwards: the pivot is 1 - ay from the top
            h = _extent(y0, y1, py, 1 - anchor[1], name, "y")
            size = (max(w, 2), max(h, 2))
        self.size = size
        REGISTRY.append((DIR + name + ".png", size[0], size[1], self.svg_body))

    def _turned(self):
        body = self.draw_fn()
        if self.rot:
            return f'<g transform="rotate({-self.rot},{self.pivot[0]},{self.pivot[1]})">{body}</g>'
        return body

    def svg_body(self, w, h):
        left = self.pivot[0] - self.anchor[0] * w
        top = self.pivot[1] - (1 - self.anchor[1]) * h
        return (f'<g transform="translate({-left:.2f},{-top:.2f})">{self._turned()}</g>', self.defs)


def single(name, w, h, fn):
    """A picture drawn in its own coordinates (used several times, or not part of a character)."""
    REGISTRY.append((DIR + name + ".png", w, h, fn))


# Scene nodes in drawing order: (picture, design position, anchor, rotation, scale (sx, sy), scene).
# Positions are those after the start state; the trough pig and the pop-up pigs stand where their
# entrance ends. Repeated pictures appear once per node.
NODES = [
    ("Scene1Background1", (512, 384), (0.5, 0.5), 0, (1, 1), 0),
    ("Scene1Background2", (512, 260), (0.5, 0.5), 0, (1, 1), 1),
    ("Scene1Background3", (512, 101), (0.5, 0.5), 0, (1, 1), 1),
    ("Scene1Awan", (315, 649), (0.5, 0.5), 0, (1, 1), 1),
    ("Scene1Awan", (-1349, 549), (0.5, 0.5), 0, (1, 1), 1),
    ("Scene1Kincir", (318, 383), (0.5, 0.5), 0, (1, 1), 1),
    ("Scene1BayanganGaru", (670, 150), (0.5, 0.5), 0, (1.8, 1), 1),
    ("Scene1BayanganKakek", (513, 140), (0.5, 0.5), 0, (1, 1), 1),
    ("Scene1KakekTanganKanan", (480, 437), (1, 1), 0, (1, 1), 1),
    ("Scene1KakekTanganKiri", (545, 424), (0, 0.75), -20, (1, 1), 1),
    ("Scene1KakekBadan", (513, 294), (0.5, 0.5), 0, (1, 1), 1),
    ("Scene1KakekKepala", (512, 517), (0.5, 0.5), 0, (1, 1), 1),
    ("Scene1BayanganSapi", (150, 160), (0.5, 0.5), -2, (1, 1), 1),
    ("Scene1Sapi1Ekor", (61, 239), (1, 1), 0, (1, 1), 1),
    ("Scene1Sapi1Badan", (136, 229), (0.5, 0.5), 0, (1, 1), 1),
    ("Scene1Sapi1Kepala", (174, 280), (0.5, 0.5), 0, (1, 1), 1),
    ("Scene1BayanganSapi", (364, 175), (0.5, 0.5), 0, (0.6, 0.6), 1),
    ("Scene1Sapi2Badan", (362, 226), (0.5, 0.5), 0, (1, 1), 1),
    ("Scene1Sapi2Kepala", (364, 244), (0.5, 0.5), 0, (1, 1), 1),
    ("Scene1BayanganSapi", (872, 160), (0.5, 0.5), 5, (1, 1), 1),
    ("Scene1Sapi3ekor", (954, 211), (0, 1), 0, (1, 1), 1),
    ("Scene1Sapi3Badan", (872, 226), (0.5, 0.5), 0, (1, 1), 1),
    ("Scene1Sapi3Kepala", (814, 277), (0.5, 0.5), 0, (1, 1), 1),
    ("Scene1Jerami", (43, 17), (0.5, 0), 0, (1, 1), 1),
    ("Scene1Jerami", (210, -27), (0.5, 0), 0, (1, 1), 1),
    ("Scene1Jerami", (645, -27), (0.5, 0), 0, (1, 1), 1),
    ("Scene1Jerami", (744, -29), (0.5, 0), 0, (1, 1), 1),
    ("Scene1Jerami", (693, 56), (0.5, 0), 0, (1, 1), 1),
    ("Scene1Semak", (81, 39), (0.5, 0.5), 0, (1, 1), 1),
    ("Scene1Awan", (430, 640), (0.5, 0.5), 0, (1, 1), 2),
    ("Scene1Awan", (-1234, 660), (0.5, 0.5), 0, (1, 1), 2),
    ("Scene2Background", None, (0.5, 0.5), 0, (1, 1), 2),     # (512, h / 2)
    ("Scene2AyamBadan", (318, 517), (0.5, 0), 0, (1, 1), 2),
    ("Scene2AyamKepala", (296, 588), (0.5, 0.5), 0, (1, 1), 2),
    ("Scene2AyamSayap", (305, 555), (0, 1), 0, (1, 1), 2),
    ("Scene2BayanganBabiLumpur", (527, 228), (0.5, 0.5), 0, (1, 1), 2),
    ("Scene2BabiLumpurEkor", (582, 309), (0, 0), 0, (1, 1), 2),
    ("Scene2BabiLumpurBadan", (527, 283), (0.5, 0.5), 0, (1, 1), 2),
    ("Scene2BabiLumpurKepala", (486, 255), (0.5, 0), 0, (1, 1), 2),
    ("Scene2BayanganBabi", (75, 269), (0.5, 0.5), 0, (1, 1), 2),
    ("Scene2BabiMakanBadan", (75, 309), (0.5, 0.5), 0, (1, 1), 2),
    ("Scene2BabiMakanKepala", (96, 286), (0.5, 0), 0, (1, 1), 2),
    ("Scene2Makan", (129, 239), (0.5, 0.5), 0, (1, 1), 2),
    ("Scene2Jerami", (252, 25), (0.5, 0.5), 0, (1, 1), 2),
    ("Scene2Jerami", (512, 26), (0.5, 0.5), 0, (1, 1), 2),
    ("Scene2Jerami", (712, 24), (0.5, 0.5), 0, (1, 1), 2),
    ("Scene2BabiPopBadan1", (67, -59), (0.5, 0), 0, (1, 1), 2),
    ("Scene2BabiPopBadan2", (955, -58), (0.5, 0), 0, (1, 1), 2),
    ("Scene2BabiPopKepala1", (113, 110), (0.5, 0.5), 0, (1, 1), 2),
    ("Scene2BabiPopKepala2", (910, 111), (0.5, 0.5), 0, (1, 1), 2),
    ("Scene2KakekKepala", (849, 585), (0.5, 0.5), 0, (1, 1), 2),
    ("Scene2KakekTanganKanan", (764, 508), (0, 1), 0, (1, 1), 2),
    ("Scene2KakekTanganKiri", (932, 507), (1, 1), 0, (1, 1), 2),
]


def node(name):
    """The first node of a picture: (position, anchor, rotation)."""
    for n, pos, anchor, rot, _, _ in NODES:
        if n == name:
            return pos, anchor, rot
    raise KeyError(name)


def cut(name, draw, defs=""):
    """A part of a world drawing, placed as the node of that name."""
    pos, anchor, rot = node(name)
    return Part(name, pos, draw, anchor, rot, defs=defs)
