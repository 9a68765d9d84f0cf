"""White button icons with a dark outline, drawn around (0, 0) at unit size u (about a quarter button)."""
from common import OL, st, star_points
import math


def stroke_icon(d, w, o, fill="none", color="#fff"):
    return (f'<path d="{d}" fill="{OL if fill != "none" else "none"}" {st(w + 2 * o)}/>'
            f'<path d="{d}" fill="{fill}" {st(w, color)}/>')


def filled_icon(d, o, color="#fff"):
    return f'<path d="{d}" fill="{OL}" {st(2 * o)}/><path d="{d}" fill="{color}"/>'


def cross(u, o):
    k = u * 0.62
    return stroke_icon(f"M {-k} {-k} L {k} {k} M {k} {-k} L {-k} {k}", u * 0.42, o)


def house(u, o, door="#ef4b3f"):
    d = (f"M 0 {-u*1.05} L {u*1.15} {-u*0.05} L {u*0.8} {-u*0.05} L {u*0.8} {u*0.95} "
         f"L {-u*0.8} {u*0.95} L {-u*0.8} {-u*0.05} L {-u*1.15} {-u*0.05} Z")
    door_d = f'<rect x="{-u*0.27}" y="{u*0.3}" width="{u*0.54}" height="{u*0.65}" rx="{u*0.2}" fill="{door}" {st(o*0.9)}/>'
    chim = f'<rect x="{u*0.45}" y="{-u*0.95}" width="{u*0.3}" height="{u*0.5}" rx="{u*0.06}" fill="#fff" {st(o*1.6)}/>'
    return chim + filled_icon(d, o) + door_d


def replay(u, o):
    r = u * 0.75
    a0, a1 = math.radians(-50), math.radians(225)
    d = (f"M {r*math.cos(a0):.1f} {r*math.sin(a0):.1f} "
         f"A {r} {r} 0 1 1 {r*math.cos(a1):.1f} {r*math.sin(a1):.1f}")
    ex, ey = r * math.cos(a1), r * math.sin(a1)
    tx, ty = -math.sin(a1), math.cos(a1)          # direction of travel at the arc's end
    nx, ny = -ty, tx
    tip = (ex + tx * u * 0.62, ey + ty * u * 0.62)
    b1 = (ex - tx * u * 0.1 + nx * u * 0.5, ey - ty * u * 0.1 + ny * u * 0.5)
    b2 = (ex - tx * u * 0.1 - nx * u * 0.5, ey - ty * u * 0.1 - ny * u * 0.5)
    head = f"M {tip[0]:.1f} {tip[1]:.1f} L {b1[0]:.1f} {b1[1]:.1f} L {b2[0]:.1f} {b2[1]:.1f} Z"
    return stroke_icon(d, u * 0.34, o) + filled_icon(head, o)


def microphone(u, o, grille="#ff6fa8"):
    """A hand microphone leaning a little: a round head with a grille band, a tapering handle."""
    hr = u * 0.5                       # head radius
    hx, hy = u * 0.15, -u * 0.42       # head centre
    ang = math.radians(20)             # lean of the handle, from straight down
    dx, dy = -math.sin(ang), math.cos(ang)
    nx, ny = dy, -dx
    top = (hx + dx * hr * 0.75, hy + dy * hr * 0.75)
    bot = (hx + dx * u * 1.45, hy + dy * u * 1.45)
    wt, wb = u * 0.3, u * 0.18
    handle = (f"M {top[0] + nx*wt:.1f} {top[1] + ny*wt:.1f} L {bot[0] + nx*wb:.1f} {bot[1] + ny*wb:.1f} "
              f"Q {bot[0] + dx*wb*1.4:.1f} {bot[1] + dy*wb*1.4:.1f} {bot[0] - nx*wb:.1f} {bot[1] - ny*wb:.1f} "
              f"L {top[0] - nx*wt:.1f} {top[1] - ny*wt:.1f} Z")
    ring = (hx + dx * hr * 0.98, hy + dy * hr * 0.98)
    band = (f'<rect x="{-wt*1.2:.1f}" y="{-u*0.12:.1f}" width="{wt*2.4:.1f}" height="{u*0.24:.1f}" '
            f'rx="{u*0.08:.1f}" fill="{grille}" {st(o*0.9)} '
            f'transform="translate({ring[0]:.1f},{ring[1]:.1f}) rotate({math.degrees(ang):.1f})"/>')
    head = f'<circle cx="{hx:.1f}" cy="{hy:.1f}" r="{hr:.1f}" fill="#fff" {st(2 * o)}/>'
    head_fill = f'<circle cx="{hx:.1f}" cy="{hy:.1f}" r="{hr:.1f}" fill="#fff"/>'
    dots = "".join(f'<circle cx="{hx + a * hr * 0.42:.1f}" cy="{hy + b * hr * 0.42:.1f}" r="{u*0.09:.1f}" '
                   f'fill="{grille}"/>' for a, b in ((-1, -0.3), (0, -0.9), (1, -0.3), (-0.3, 0.5), (0.7, 0.5)))
    return filled_icon(handle, o) + head + head_fill + dots + band


def back_arrow(u, o):
    d = (f"M {-u*1.05} 0 L {-u*0.1} {-u*0.85} L {-u*0.1} {-u*0.35} L {u*0.95} {-u*0.35} "
         f"L {u*0.95} {u*0.35} L {-u*0.1} {u*0.35} L {-u*0.1} {u*0.85} Z")
    return filled_icon(d, o)


def gear(u, o, hole="#3a9bff"):
    teeth = 8
    pts = []
    for i in range(teeth * 4):
        a = math.radians(i * 360 / (teeth * 4) - 90 + 360 / (teeth * 8))
        r = u * 1.0 if (i % 4) in (0, 1) else u * 0.74
        pts.append(f"{r*math.cos(a):.1f},{r*math.sin(a):.1f}")
    d = "M " + " L ".join(pts) + " Z"
    return filled_icon(d, o) + f'<circle cx="0" cy="0" r="{u*0.34}" fill="{hole}" {st(o*1.6)}/>'


def notes(u, o):
    # two beamed eighth notes
    h1 = f'<ellipse cx="{-u*0.55}" cy="{u*0.62}" rx="{u*0.38}" ry="{u*0.3}" transform="rotate(-20,{-u*0.55},{u*0.62})"'
    h2 = f'<ellipse cx="{u*0.7}" cy="{u*0.42}" rx="{u*0.38}" ry="{u*0.3}" transform="rotate(-20,{u*0.7},{u*0.42})"'
    stems = f"M {-u*0.22} {u*0.55} L {-u*0.22} {-u*0.75} M {u*1.03} {u*0.35} L {u*1.03} {-u*0.98}"
    beam = f"M {-u*0.22} {-u*0.75} L {u*1.03} {-u*0.98} L {u*1.03} {-u*0.62} L {-u*0.22} {-u*0.4} Z"
    out = (f'<path d="{stems}" fill="none" {st(u*0.2 + 2*o)}/>'
           f'<path d="{beam}" fill="{OL}" {st(2*o)}/>'
           f'{h1} fill="{OL}" {st(2*o)}/>{h2} fill="{OL}" {st(2*o)}/>'
           f'<path d="{stems}" fill="none" {st(u*0.2, "#fff")}/>'
           f'<path d="{beam}" fill="#fff" {st(u*0.02, "#fff")}/>'
           f'{h1} fill="#fff"/>{h2} fill="#fff"/>')
    return f'<g transform="translate({-u*0.2},0)">{out}</g>'


def gamepad(u, o):
    body = (f"M {-u*0.75} {-u*0.55} L {u*0.75} {-u*0.55} C {u*1.25} {-u*0.55} {u*1.45} {u*0.2} {u*1.35} {u*0.6} "
            f"C {u*1.25} {u*0.95} {u*0.95} {u*0.95} {u*0.7} {u*0.6} L {u*0.45} {u*0.3} L {-u*0.45} {u*0.3} "
            f"L {-u*0.7} {u*0.6} C {-u*0.95} {u*0.95} {-u*1.25} {u*0.95} {-u*1.35} {u*0.6} "
            f"C {-u*1.45} {u*0.2} {-u*1.25} {-u*0.55} {-u*0.75} {-u*0.55} Z")
    dpad = (f'<path d="M {-u*0.9} {-u*0.1} L {-u*0.4} {-u*0.1} M {-u*0.65} {-u*0.35} L {-u*0.65} {u*0.15}" '
            f'fill="none" {st(u*0.17)}/>')
    btns = (f'<circle cx="{u*0.45}" cy="{-u*0.2}" r="{u*0.14}" fill="#ef4b3f" {st(o*0.8)}/>'
            f'<circle cx="{u*0.78}" cy="{u*0.05}" r="{u*0.14}" fill="#ffd23f" {st(o*0.8)}/>')
    return filled_icon(body, o) + dpad + btns


def ok_text(size, o):
    from common import text_block
    return text_block("OK", 0, size * 0.36, size, "#fff", o * 2, spacing=size * 0.03)
