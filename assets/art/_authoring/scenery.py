"""Farm scenery pieces (sky, hills, barn, trees, fence, flowers, sun) shared by the backgrounds."""
import math
import random
from common import *  # noqa: F403


def sky(w, h, id_="sky", top=SKY_TOP, bottom=SKY_BOTTOM):
    return (f'<rect width="{w}" height="{h}" fill="url(#{id_})"/>',
            linear(id_, [(0, top), (1, bottom)]))


def sun(cx, cy, r, face=True):
    b = [rays(cx, cy, 14, r * 1.15, r * 1.75, "#ffe27a", 0.9, 12),
         f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{YELLOW}" {st(r * 0.09)}/>',
         highlight_ellipse(cx - r * 0.35, cy - r * 0.45, r * 0.35, r * 0.2, 0.5, -30)]
    if face:
        e = r * 0.12
        b.append(f'<ellipse cx="{cx - r*0.32}" cy="{cy - r*0.1}" rx="{e*0.8}" ry="{e*1.1}" fill="{OL}"/>')
        b.append(f'<ellipse cx="{cx + r*0.32}" cy="{cy - r*0.1}" rx="{e*0.8}" ry="{e*1.1}" fill="{OL}"/>')
        b.append(f'<circle cx="{cx - r*0.55}" cy="{cy + r*0.2}" r="{r*0.13}" fill="{PINK}" opacity="0.6"/>')
        b.append(f'<circle cx="{cx + r*0.55}" cy="{cy + r*0.2}" r="{r*0.13}" fill="{PINK}" opacity="0.6"/>')
        b.append(f'<path d="M {cx - r*0.3} {cy + r*0.22} Q {cx} {cy + r*0.55} {cx + r*0.3} {cy + r*0.22}" '
                 f'fill="none" {st(r * 0.08)}/>')
    return "".join(b)


def hill(w, y, amp, waves, fill, sw=6, phase=0.0, h=None, seed_pts=None):
    """A rolling hill band from height y (svg coords, y down) to the bottom."""
    h = h or 2000
    pts = []
    n = 64
    for i in range(n + 1):
        x = -20 + (w + 40) * i / n
        yy = y - amp * math.sin(phase + waves * 2 * math.pi * i / n) * (0.6 + 0.4 * math.sin(i * 0.37 + phase))
        pts.append((x, yy))
    d = f"M {pts[0][0]:.1f} {pts[0][1]:.1f} " + " ".join(f"L {x:.1f} {yy:.1f}" for x, yy in pts[1:])
    d += f" L {w + 20} {h} L -20 {h} Z"
    return f'<path d="{d}" fill="{fill}" {st(sw)}/>'


def tree(x, y, s, kind=0):
    """Round tree standing at (x, y) (bottom of trunk), crown about 1.6*s wide."""
    t = (f'<path d="M {x - s*0.12} {y} L {x - s*0.09} {y - s*0.8} L {x + s*0.09} {y - s*0.8} L {x + s*0.12} {y} Z" '
         f'fill="{BROWN}" {st(s*0.06)}/>')
    cy = y - s * 1.2
    bumps = [(-0.45, 0.1, 0.5), (0.45, 0.1, 0.5), (0, -0.3, 0.6), (0, 0.2, 0.55)]
    ol = "".join(f'<circle cx="{x + bx*s:.1f}" cy="{cy + by*s:.1f}" r="{br*s:.1f}" fill="{OL}" {st(s*0.08)}/>' for bx, by, br in bumps)
    fl = "".join(f'<circle cx="{x + bx*s:.1f}" cy="{cy + by*s:.1f}" r="{br*s:.1f}" fill="{GRASS_DARK if kind else "#63b83a"}"/>' for bx, by, br in bumps)
    hl = f'<circle cx="{x - s*0.2}" cy="{cy - s*0.45}" r="{s*0.22}" fill="#fff" opacity="0.18"/>'
    fruit = ""
    if kind == 1:
        fruit = "".join(f'<circle cx="{x + fx*s:.1f}" cy="{cy + fy*s:.1f}" r="{s*0.08:.1f}" fill="{RED}" {st(s*0.03)}/>'
                        for fx, fy in ((-0.4, 0), (0.3, -0.25), (0.45, 0.25), (-0.1, 0.35), (0.05, -0.55)))
    return t + ol + fl + hl + fruit


def barn(x, y, s):
    """Red barn standing on (x, y) (bottom centre), about 2*s wide."""
    w, h = 2 * s, 1.3 * s
    l, r, top = x - w / 2, x + w / 2, y - h
    b = []
    b.append(outlined(f"M {l} {y} L {l} {top} L {x} {top - s*0.75} L {r} {top} L {r} {y} Z", RED, s * 0.05))
    b.append(f'<path d="M {l - s*0.1} {top + s*0.05} L {x} {top - s*0.82} L {r + s*0.1} {top + s*0.05}" fill="none" {st(s*0.2)}/>')
    b.append(f'<path d="M {l - s*0.1} {top + s*0.05} L {x} {top - s*0.82} L {r + s*0.1} {top + s*0.05}" fill="none" {st(s*0.11, WHITE)}/>')
    for i in range(1, 6):
        xx = l + w * i / 6
        b.append(f'<path d="M {xx} {y - s*0.05} L {xx} {top + (abs(xx - x) / (w/2) - 1) * -s*0.7 * 0 + s*0.1}" {st(s*0.02, RED_DARK)}/>')
    dw, dh = w * 0.42, h * 0.62
    b.append(f'<rect x="{x - dw/2}" y="{y - dh}" width="{dw}" height="{dh}" fill="{WHITE}" {st(s*0.05)}/>')
    b.append(f'<rect x="{x - dw/2 + s*0.07}" y="{y - dh + s*0.07}" width="{dw - s*0.14}" height="{dh - s*0.07}" fill="{RED_DARK}" {st(s*0.03)}/>')
    b.append(f'<path d="M {x - dw/2 + s*0.07} {y - dh + s*0.07} L {x + dw/2 - s*0.07} {y} M {x + dw/2 - s*0.07} {y - dh + s*0.07} '
             f'L {x - dw/2 + s*0.07} {y}" {st(s*0.06, WHITE)}/>')
    # hay loft window
    b.append(f'<circle cx="{x}" cy="{top - s*0.15}" r="{s*0.2}" fill="{YELLOW}" {st(s*0.05)}/>')
    b.append(f'<path d="M {x - s*0.2} {top - s*0.15} L {x + s*0.2} {top - s*0.15} M {x} {top - s*0.35} L {x} {top + s*0.05}" {st(s*0.03)}/>')
    return "".join(b)


def silo(x, y, s):
    w, h = s * 0.7, s * 1.9
    b = [f'<rect x="{x - w/2}" y="{y - h}" width="{w}" height="{h}" fill="#d9dde8" {st(s*0.05)}/>',
         f'<path d="M {x - w/2} {y - h} A {w/2} {w*0.55} 0 0 1 {x + w/2} {y - h} Z" fill="{RED}" {st(s*0.05)}/>']
    for i in range(1, 5):
        yy = y - h * i / 5
        b.append(f'<path d="M {x - w/2 + s*0.04} {yy} L {x + w/2 - s*0.04} {yy}" {st(s*0.02, "#aab0c0")}/>')
    return "".join(b)


def fence(x1, x2, y, s, color=WOOD_LIGHT):
    b = []
    b.append(f'<rect x="{x1}" y="{y - s*0.75}" width="{x2 - x1}" height="{s*0.16}" rx="{s*0.06}" fill="{color}" {st(s*0.05)}/>')
    b.append(f'<rect x="{x1}" y="{y - s*0.42}" width="{x2 - x1}" height="{s*0.16}" rx="{s*0.06}" fill="{color}" {st(s*0.05)}/>')
    n = int((x2 - x1) / (s * 0.7))
    for i in range(n + 1):
        xx = x1 + (x2 - x1) * i / max(n, 1)
        b.append(f'<path d="M {xx - s*0.11} {y} L {xx - s*0.11} {y - s*0.9} L {xx} {y - s*1.02} L {xx + s*0.11} {y - s*0.9} '
                 f'L {xx + s*0.11} {y} Z" fill="{color}" {st(s*0.05)}/>')
    return "".join(b)


def flower(x, y, s, petal):
    b = [f'<path d="M {x} {y} L {x} {y - s*1.2}" {st(s*0.16, GRASS_DARK)}/>']
    cy = y - s * 1.3
    for i in range(5):
        a = math.radians(i * 72 - 90)
        b.append(f'<circle cx="{x + s*0.42*math.cos(a):.1f}" cy="{cy + s*0.42*math.sin(a):.1f}" r="{s*0.32:.1f}" fill="{petal}" {st(s*0.08)}/>')
    b.append(f'<circle cx="{x}" cy="{cy}" r="{s*0.26}" fill="{YELLOW}" {st(s*0.08)}/>')
    return "".join(b)


def tuft(x, y, s, color=GRASS_DARK):
    return (f'<path d="M {x - s} {y} Q {x - s*0.6} {y - s*0.6} {x - s*0.7} {y - s*1.1} Q {x - s*0.2} {y - s*0.6} '
            f'{x} {y - s*1.3} Q {x + s*0.2} {y - s*0.6} {x + s*0.7} {y - s*1.1} Q {x + s*0.6} {y - s*0.6} {x + s} {y}" '
            f'fill="none" {st(s*0.18, color)}/>')


def scatter(rng, n, x1, x2, y1, y2, fn):
    return "".join(fn(rng.uniform(x1, x2), rng.uniform(y1, y2), i) for i in range(n))


def mirrored(g, x, flip):
    """The drawing g, mirrored about the vertical line at x when flip is set."""
    return f'<g transform="translate({2 * x},0) scale(-1,1)">{g}</g>' if flip else g


def hen(x, y, s, flip=False):
    """A white hen with red comb standing at (x, y) (feet), about 1.2*s tall, facing right."""
    sw = max(3.0, s * 0.07)
    b = [f'<path d="M {x - s*0.12} {y} L {x - s*0.12} {y - s*0.3} M {x + s*0.12} {y} L {x + s*0.12} {y - s*0.3}" {st(s*0.09, "#ff9a1f")}/>']
    body = (f"M {x - s*0.6} {y - s*0.75} C {x - s*0.75} {y - s*1.05} {x - s*0.55} {y - s*1.1} {x - s*0.45} {y - s*0.85} "
            f"C {x - s*0.2} {y - s*0.95} {x + s*0.1} {y - s*0.85} {x + s*0.25} {y - s*0.8} "
            f"C {x + s*0.2} {y - s*1.2} {x + s*0.6} {y - s*1.3} {x + s*0.62} {y - s*0.95} "
            f"C {x + s*0.75} {y - s*0.5} {x + s*0.4} {y - s*0.25} {x} {y - s*0.25} "
            f"C {x - s*0.45} {y - s*0.25} {x - s*0.6} {y - s*0.5} {x - s*0.6} {y - s*0.75} Z")
    b.append(f'<path d="{body}" fill="#ffffff" {st(sw)}/>')
    b.append(f'<path d="M {x + s*0.35} {y - s*1.18} q {s*0.05} {-s*0.15} {s*0.13} {-s*0.05} q {s*0.1} {-s*0.1} {s*0.13} {s*0.05}" fill="{RED}" {st(sw*0.8)}/>')
    b.append(f'<path d="M {x + s*0.62} {y - s*1.0} L {x + s*0.82} {y - s*0.93} L {x + s*0.62} {y - s*0.86} Z" fill="#ff9a1f" {st(sw*0.7)}/>')
    b.append(f'<path d="M {x + s*0.6} {y - s*0.86} q {s*0.05} {s*0.14} {-s*0.06} {s*0.16}" fill="{RED}" {st(sw*0.6)}/>')
    b.append(f'<circle cx="{x + s*0.47}" cy="{y - s*1.0}" r="{s*0.06}" fill="{OL}"/>')
    b.append(f'<path d="M {x - s*0.25} {y - s*0.62} q {s*0.2} {s*0.22} {s*0.4} 0" fill="none" {st(sw*0.8)}/>')
    return mirrored("".join(b), x, flip)


def piglet(x, y, s, flip=False):
    """A pink pig standing at (x, y) (feet), about 1.1*s tall and 1.5*s long, facing left."""
    sw = max(3.0, s * 0.06)
    P, PD = "#ffa8c5", "#f07fa6"
    b = []
    for lx in (-0.45, -0.15, 0.25, 0.5):
        b.append(f'<rect x="{x + lx*s - s*0.08}" y="{y - s*0.3}" width="{s*0.16}" height="{s*0.3}" rx="{s*0.05}" fill="{PD}" {st(sw)}/>')
    b.append(f'<path d="M {x + s*0.72} {y - s*0.6} q {s*0.18} {-s*0.05} {s*0.1} {-s*0.2} q {-s*0.08} {-s*0.1} {s*0.05} {-s*0.2}" fill="none" {st(sw*0.9, PD)}/>')
    b.append(f'<ellipse cx="{x + s*0.05}" cy="{y - s*0.55}" rx="{s*0.7}" ry="{s*0.38}" fill="{P}" {st(sw)}/>')
    hx, hy = x - s*0.5, y - s*0.72
    b.append(f'<path d="M {hx - s*0.2} {hy - s*0.28} L {hx - s*0.12} {hy - s*0.55} L {hx + s*0.05} {hy - s*0.3} Z" fill="{PD}" {st(sw*0.9)}/>')
    b.append(f'<path d="M {hx + s*0.12} {hy - s*0.3} L {hx + s*0.25} {hy - s*0.55} L {hx + s*0.32} {hy - s*0.22} Z" fill="{PD}" {st(sw*0.9)}/>')
    b.append(f'<circle cx="{hx}" cy="{hy}" r="{s*0.36}" fill="{P}" {st(sw)}/>')
    b.append(f'<ellipse cx="{hx - s*0.22}" cy="{hy + s*0.08}" rx="{s*0.17}" ry="{s*0.13}" fill="{PD}" {st(sw*0.8)}/>')
    b.append(f'<circle cx="{hx - s*0.28}" cy="{hy + s*0.08}" r="{s*0.035}" fill="{OL}"/><circle cx="{hx - s*0.16}" cy="{hy + s*0.08}" r="{s*0.035}" fill="{OL}"/>')
    b.append(f'<circle cx="{hx - s*0.08}" cy="{hy - s*0.12}" r="{s*0.05}" fill="{OL}"/><circle cx="{hx + s*0.14}" cy="{hy - s*0.12}" r="{s*0.05}" fill="{OL}"/>')
    b.append(f'<circle cx="{hx + s*0.2}" cy="{hy + s*0.1}" r="{s*0.07}" fill="{PINK}" opacity="0.6"/>')
    return mirrored("".join(b), x, flip)
