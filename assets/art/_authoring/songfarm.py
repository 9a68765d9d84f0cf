"""Characters and props of the song screen, drawn in world coordinates (design area, y down):
grandfather, cows, pigs, the hen, hay, shadows. Both scenes use these; songscene1/2 cut them into parts."""
import math
import zlib
from common import *  # noqa: F403

SHADOW = "#2f5e1c"
SHADOW_OPACITY = 0.3
SPOT = OL
COW_WHITE = "#ffffff"
COW_TAN = "#d9955a"
COW_TAN_DARK = "#b8733c"
MUZZLE = "#ffb3c4"
MUZZLE_DARK = "#f08aa3"
HORN = "#fff1c9"
PIG = "#ffa8c5"
PIG_DARK = "#f07fa6"
PIG_LIGHT = "#ffc7da"
MUD = "#9a6638"
MUD_DARK = "#7a4b26"
MUD_LIGHT = "#b98150"
HAY = "#f6cf62"
HAY_DARK = "#d9a93a"
HAY_LIGHT = "#ffe490"
SLEEVE = "#e8453c"
BOOT = "#8a5a34"


def uid(*parts):
    """A short id that stays the same from run to run (clip paths)."""
    return f"{zlib.crc32(repr(parts).encode()) & 0xffffff:06x}"


def limb(d, width, color, ol=6):
    """A rounded limb along path d: a dark band with the colour inside it."""
    return (f'<path d="{d}" fill="none" {st(width + 2 * ol)}/>'
            f'<path d="{d}" fill="none" {st(width, color)}/>')


def ellipse(cx, cy, rx, ry, fill, sw=6, rot=0, extra=""):
    tf = f' transform="rotate({rot},{cx},{cy})"' if rot else ""
    return f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{fill}" {st(sw)}{tf} {extra}/>'


def blob_shadow(cx, cy, rx, ry):
    return f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{SHADOW}" opacity="{SHADOW_OPACITY}"/>'


def eye(x, y, r, look=(0.0, 0.0)):
    """A big friendly eye: dark oval with two shines."""
    lx, ly = look
    return (f'<ellipse cx="{x}" cy="{y}" rx="{r * 0.78}" ry="{r}" fill="{OL}"/>'
            f'<circle cx="{x + r * 0.3 + lx}" cy="{y - r * 0.42 + ly}" r="{r * 0.34}" fill="#fff"/>'
            f'<circle cx="{x - r * 0.28 + lx}" cy="{y + r * 0.4 + ly}" r="{r * 0.15}" fill="#fff"/>')


def cheeks(x1, x2, y, r):
    return (f'<circle cx="{x1}" cy="{y}" r="{r}" fill="{PINK}" opacity="0.55"/>'
            f'<circle cx="{x2}" cy="{y}" r="{r}" fill="{PINK}" opacity="0.55"/>')


def place(g, cx, cy, s=1.0, flip=False):
    """Drawing g made around (0, 0), moved to (cx, cy), scaled by s, mirrored when flip is set."""
    return f'<g transform="translate({cx},{cy}) scale({-s if flip else s},{s})">{g}</g>'


# ---------------------------------------------------------------- grandfather

def farmer_head_at(cx, cy, s):
    """The menu's Old MacDonald head with its face centre at (cx, cy), scaled by s."""
    from menu import farmer_head
    return f'<g transform="translate({cx - 150 * s},{cy - 188 * s}) scale({s})">{farmer_head()}</g>'


def checked(clip_id, d, x0, y0, x1, y1, step=24):
    """Red checked shirt cloth filling path d."""
    b = [outlined(d, RED, 6), f'<clipPath id="{clip_id}"><path d="{d}"/></clipPath><g clip-path="url(#{clip_id})">']
    x = x0
    while x < x1:
        b.append(f'<path d="M {x} {y0} L {x} {y1}" stroke="{RED_DARK}" stroke-width="7" opacity="0.6"/>')
        x += step
    y = y0
    while y < y1:
        b.append(f'<path d="M {x0} {y} L {x1} {y}" stroke="{RED_DARK}" stroke-width="7" opacity="0.6"/>')
        y += step
    b.append(f'</g><path d="{d}" fill="none" {st(6)}/>')
    return "".join(b)


def farmer_torso(cx, top, bottom, half, clip_id):
    """Shirt with overall bib and straps from the shoulders (top) to the waist (bottom)."""
    d = (f"M {cx - half + 14} {bottom} C {cx - half - 6} {top + 90} {cx - half - 6} {top + 40} {cx - half + 8} {top + 20} "
         f"C {cx - half + 26} {top - 4} {cx + half - 26} {top - 4} {cx + half - 8} {top + 20} "
         f"C {cx + half + 6} {top + 40} {cx + half + 6} {top + 90} {cx + half - 14} {bottom} Z")
    b = [checked(clip_id, d, cx - half - 10, top - 10, cx + half + 10, bottom + 10)]
    # neck under the chin
    b.append(outlined(f"M {cx - 22} {top + 6} L {cx - 20} {top - 10} L {cx + 20} {top - 10} L {cx + 22} {top + 6} "
                      f"Q {cx} {top + 18} {cx - 22} {top + 6} Z", SKIN_DARK, 5))
    bib_top = top + 62
    b.append(outlined(f"M {cx - 46} {bottom + 4} L {cx - 42} {bib_top} L {cx + 42} {bib_top} L {cx + 46} {bottom + 4} Z", BLUE, 6))
    b.append(outlined(f"M {cx - 42} {bib_top + 4} L {cx - 48} {top + 12} L {cx - 28} {top + 8} L {cx - 22} {bib_top + 4} Z", BLUE, 5))
    b.append(outlined(f"M {cx + 42} {bib_top + 4} L {cx + 48} {top + 12} L {cx + 28} {top + 8} L {cx + 22} {bib_top + 4} Z", BLUE, 5))
    b.append(f'<circle cx="{cx - 32}" cy="{bib_top + 4}" r="8" fill="{YELLOW}" {st(4)}/>'
             f'<circle cx="{cx + 32}" cy="{bib_top + 4}" r="8" fill="{YELLOW}" {st(4)}/>')
    b.append(outlined(f"M {cx - 22} {bib_top + 22} L {cx + 22} {bib_top + 22} L {cx + 19} {bib_top + 50} "
                      f"L {cx - 19} {bib_top + 50} Z", BLUE_DARK, 4))
    return "".join(b)


def farmer_legs(cx, hip, ankle, foot):
    b = []
    b.append(outlined(f"M {cx - 62} {hip - 10} L {cx + 62} {hip - 10} L {cx + 58} {hip + 40} L {cx - 58} {hip + 40} Z", BLUE, 6))
    for sgn in (-1, 1):
        x_in, x_out = cx + sgn * 4, cx + sgn * 60
        b.append(outlined(f"M {x_in} {hip} L {x_out} {hip} L {x_out - sgn * 4} {ankle} L {x_in + sgn * 6} {ankle} Z", BLUE, 6))
        b.append(f'<path d="M {x_in + sgn * 8} {ankle - 10} L {x_out - sgn * 8} {ankle - 10}" {st(4, BLUE_DARK)}/>')
        toe = x_out + sgn * 14
        heel = x_in + sgn * 4
        b.append(outlined(f"M {heel} {foot} L {heel} {ankle - 6} L {x_out - sgn * 4} {ankle - 6} "
                          f"C {toe} {ankle - 2} {toe + sgn * 6} {foot - 10} {toe} {foot} Z", BOOT, 6))
        b.append(highlight_ellipse((heel + toe) / 2, ankle + 2, 12, 4, 0.3))
    return "".join(b)


def rake(top, bottom, half):
    """Garden rake standing on its teeth, its handle leaning from top (x, y) to its head at bottom (x, y)."""
    (tx, ty), (x, by) = top, bottom
    lean = math.degrees(math.atan2(x - tx, by - ty))
    ty = by - math.hypot(x - tx, by - ty)
    b = [limb(f"M {x} {ty} L {x} {by - 10}", 11, WOOD, 4),
         f'<path d="M {x - 3} {ty + 8} L {x - 3} {by - 20}" {st(3, WOOD_LIGHT)}/>']
    teeth = "".join(f'M {x - half + 8 + i * (2 * half - 16) / 6:.1f} {by} l 0 18 ' for i in range(7))
    b.append(f'<path d="{teeth}" fill="none" {st(11)}/><path d="{teeth}" fill="none" {st(5, "#c9d2dc")}/>')
    b.append(f'<rect x="{x - half}" y="{by - 8}" width="{2 * half}" height="14" rx="7" fill="#9aa6b4" {st(5)}/>')
    b.append(f'<path d="M {x - 10} {by - 6} L {x} {by - 22} L {x + 10} {by - 6}" fill="none" {st(5, "#9aa6b4")}/>')
    return f'<g transform="rotate({-lean:.2f},{x},{by})">{"".join(b)}</g>'


def hand(x, y, r=19):
    return (f'<circle cx="{x}" cy="{y}" r="{r}" fill="{SKIN}" {st(6)}/>'
            f'<path d="M {x - r * 0.5} {y - r * 0.2} q {r * 0.25} {r * 0.3} 0 {r * 0.6}" fill="none" {st(3, SKIN_DARK)}/>')


def sleeve_arm(shoulder, elbow, wrist, width=34):
    (sx, sy), (ex, ey), (wx, wy) = shoulder, elbow, wrist
    d = f"M {sx} {sy} Q {ex} {ey} {wx} {wy}"
    cuff = f'<circle cx="{wx}" cy="{wy}" r="{width / 2 + 2}" fill="{RED_DARK}" {st(5)}/>'
    return limb(d, width, SLEEVE) + cuff


# ---------------------------------------------------------------- cows

def cow_head(body=COW_WHITE, patch=SPOT, bell=False, blaze=None, ear=None):
    """A cow's face seen from the front, around (0, 0), about 150 wide with the ears and 130 tall:
    horns, floppy ears, a spot over one eye, big eyes, a round pink muzzle with a smile."""
    ear = ear or body
    b = []
    for sgn in (-1, 1):
        b.append(outlined(f"M {sgn * 26} -44 C {sgn * 34} -62 {sgn * 44} -70 {sgn * 54} -72 "
                          f"C {sgn * 50} -60 {sgn * 46} -50 {sgn * 42} -38 Z", HORN, 5))
        b.append(f'<g transform="rotate({sgn * 22},{sgn * 62},-20)">'
                 f'<ellipse cx="{sgn * 62}" cy="-20" rx="26" ry="13" fill="{ear}" {st(5.5)}/>'
                 f'<ellipse cx="{sgn * 66}" cy="-20" rx="15" ry="6" fill="{MUZZLE}"/></g>')
    face = "M -44 -40 C -30 -56 30 -56 44 -40 C 54 -24 52 2 46 18 L -46 18 C -52 2 -54 -24 -44 -40 Z"
    b.append(outlined(face, body, 6))
    clip = "ch" + uid(body, patch, bell, blaze)
    b.append(f'<clipPath id="{clip}"><path d="{face}"/></clipPath><g clip-path="url(#{clip})">')
    if blaze:
        b.append(f'<path d="M -16 -60 C -10 -20 -22 0 -16 30 L 16 30 C 22 0 10 -20 16 -60 Z" fill="{blaze}"/>')
    else:
        b.append(f'<path d="M 8 -62 C 40 -64 60 -40 52 -14 C 44 0 26 -2 18 -14 C 10 -26 0 -40 8 -62 Z" fill="{patch}"/>')
    b.append('</g>')
    b.append(f'<path d="{face}" fill="none" {st(6)}/>')
    # tuft between the horns
    b.append(outlined("M -14 -48 C -16 -60 -6 -66 0 -58 C 6 -68 18 -60 14 -48 Z", patch if not blaze else COW_TAN_DARK, 4))
    b.append(eye(-20, -16, 11) + eye(22, -16, 11))
    b.append(cheeks(-36, 38, 4, 8))
    b.append(f'<ellipse cx="0" cy="30" rx="48" ry="30" fill="{MUZZLE}" {st(6)}/>')
    b.append(highlight_ellipse(-18, 16, 12, 5, 0.5))
    b.append(f'<ellipse cx="-17" cy="26" rx="7" ry="9" fill="{MUZZLE_DARK}" {st(3.5)}/>'
             f'<ellipse cx="17" cy="26" rx="7" ry="9" fill="{MUZZLE_DARK}" {st(3.5)}/>')
    b.append(f'<path d="M -20 44 Q 0 56 20 44" fill="none" {st(5)}/>')
    if bell:
        b.append(f'<path d="M -30 58 Q 0 70 30 58" fill="none" {st(12)}/><path d="M -30 58 Q 0 70 30 58" fill="none" {st(6, RED)}/>')
        b.append(outlined("M -14 84 C -14 70 -8 64 0 64 C 8 64 14 70 14 84 Z", YELLOW, 4.5))
        b.append(f'<circle cx="0" cy="86" r="4.5" fill="{YELLOW_DARK}" {st(3)}/>')
    return "".join(b)


def cow_side_body(spots, color=COW_WHITE, spot=SPOT, udder=True):
    """A cow's body seen from the side, facing right, around (0, 0): torso 184 x 84, four stubby
    legs with hooves down to y = 72, a pink udder. spots: list of (x, y, r) patches."""
    b = []
    legs = [(-68, -1), (-40, 1), (46, -1), (72, 1)]
    for lx, far in legs:
        if far < 0:
            b.append(outlined(f"M {lx - 11} 30 L {lx - 11} 62 L {lx + 11} 62 L {lx + 11} 30 Z", "#e9e4dc" if color == COW_WHITE else COW_TAN_DARK, 5))
            b.append(outlined(f"M {lx - 12} 58 L {lx + 12} 58 L {lx + 12} 70 Q {lx} 74 {lx - 12} 70 Z", "#6b4a33", 4.5))
    torso = "M -92 -10 C -94 -44 -70 -46 -40 -44 L 50 -46 C 84 -48 96 -30 94 0 C 92 30 78 42 46 42 L -50 42 C -82 42 -92 26 -92 -10 Z"
    b.append(outlined(torso, color, 6))
    clip = "cb" + uid(spots, color)
    b.append(f'<clipPath id="{clip}"><path d="{torso}"/></clipPath><g clip-path="url(#{clip})">')
    for sx, sy, r in spots:
        b.append(f'<path d="M {sx - r} {sy} C {sx - r} {sy - r * 1.1} {sx + r * 0.6} {sy - r * 1.2} {sx + r} {sy - r * 0.2} '
                 f'C {sx + r * 1.2} {sy + r * 0.8} {sx - r * 0.2} {sy + r * 1.1} {sx - r} {sy} Z" fill="{spot}"/>')
    b.append(f'<path d="M -80 30 Q 0 44 80 30 L 80 50 L -80 50 Z" fill="#000" opacity="0.06"/></g>')
    b.append(f'<path d="{torso}" fill="none" {st(6)}/>')
    b.append(highlight_ellipse(-20, -30, 40, 7, 0.5))
    if udder:
        b.append(outlined("M -52 38 C -52 54 -22 56 -22 38 Z", MUZZLE, 5))
        b.append(f'<path d="M -44 50 L -44 58 M -30 50 L -30 58" {st(6, MUZZLE_DARK)}/>')
    for lx, far in legs:
        if far > 0:
            b.append(outlined(f"M {lx - 12} 28 L {lx - 12} 62 L {lx + 12} 62 L {lx + 12} 28 Z", color, 5))
            b.append(outlined(f"M {lx - 13} 58 L {lx + 13} 58 L {lx + 13} 71 Q {lx} 75 {lx - 13} 71 Z", "#6b4a33", 4.5))
    return "".join(b)


def cow_tail(root, dx, length, color=COW_WHITE, tuft=SPOT):
    """Tail hanging from root, swinging out by dx, with a tuft at its end."""
    x, y = root
    ex, ey = x + dx, y + length
    d = f"M {x} {y} C {x + dx * 0.8} {y + 4} {x + dx * 1.05} {y + length * 0.5} {ex} {ey - 8}"
    tip = (f"M {ex - 9} {ey - 14} C {ex - 14} {ey - 2} {ex - 8} {ey + 10} {ex} {ey + 12} "
           f"C {ex + 8} {ey + 10} {ex + 14} {ey - 2} {ex + 9} {ey - 14} Z")
    return limb(d, 8, color, 5) + outlined(tip, tuft, 4.5)


def cow_front_body(color=COW_TAN, spot=COW_WHITE):
    """A cow seen from the front behind its head, around (0, 0): broad shoulders and flanks, four legs
    down to y = 58 (the head covers the chest)."""
    b = []
    for lx, h, dark in ((-66, 44, True), (66, 44, True)):
        b.append(outlined(f"M {lx - 11} 10 L {lx - 11} {h} L {lx + 11} {h} L {lx + 11} 10 Z", COW_TAN_DARK, 5))
        b.append(outlined(f"M {lx - 12} {h - 4} L {lx + 12} {h - 4} L {lx + 12} {h + 8} Q {lx} {h + 12} {lx - 12} {h + 8} Z", "#6b4a33", 4.5))
    torso = "M -84 10 C -92 -30 -70 -58 -30 -60 L 30 -60 C 70 -58 92 -30 84 10 C 78 34 52 42 0 42 C -52 42 -78 34 -84 10 Z"
    b.append(outlined(torso, color, 6))
    b.append(f'<clipPath id="cf"><path d="{torso}"/></clipPath><g clip-path="url(#cf)">'
             f'<ellipse cx="-70" cy="-10" rx="26" ry="30" fill="{spot}"/><ellipse cx="74" cy="10" rx="22" ry="20" fill="{spot}"/></g>'
             f'<path d="{torso}" fill="none" {st(6)}/>')
    for lx in (-30, 30):
        b.append(outlined(f"M {lx - 12} 30 L {lx - 12} 56 L {lx + 12} 56 L {lx + 12} 30 Z", color, 5))
        b.append(outlined(f"M {lx - 13} 52 L {lx + 13} 52 L {lx + 13} 64 Q {lx} 68 {lx - 13} 64 Z", "#6b4a33", 4.5))
    return "".join(b)


# ---------------------------------------------------------------- hay, bush, clouds

def hay_bale(x, bottom, w, h):
    """A square straw bale standing on (x, bottom), w x h, with two twine bands and loose straws."""
    l, t = x - w / 2, bottom - h
    b = []
    for i in range(7):
        sx = l + 10 + i * (w - 20) / 6
        b.append(f'<path d="M {sx:.1f} {t + 8} l {(-1) ** i * 5} -12" {st(9)}/>'
                 f'<path d="M {sx:.1f} {t + 8} l {(-1) ** i * 5} -12" {st(3.5, HAY)}/>')
    b.append(f'<rect x="{l}" y="{t}" width="{w}" height="{h}" rx="16" fill="{HAY}" {st(6)}/>')
    b.append(f'<rect x="{l + 8}" y="{t + 6}" width="{w - 16}" height="{h * 0.22:.1f}" rx="8" fill="{HAY_LIGHT}"/>')
    for i in range(9):
        yy = t + h * 0.38 + (i % 3) * h * 0.18
        xx = l + 12 + (i * 37) % (w - 30)
        b.append(f'<path d="M {xx:.1f} {yy:.1f} l 16 -3" {st(3, HAY_DARK)}/>')
    for bx in (l + w * 0.28, l + w * 0.72):
        b.append(f'<path d="M {bx:.1f} {t + 2} L {bx:.1f} {bottom - 2}" {st(11)}/>'
                 f'<path d="M {bx:.1f} {t + 2} L {bx:.1f} {bottom - 2}" {st(5, RED)}/>')
    return "".join(b)


def bush(x, y, s, berries=PINK):
    bumps = [(-0.8, 0.1, 0.55), (0, -0.2, 0.7), (0.8, 0.1, 0.55)]
    ol = "".join(f'<circle cx="{x + bx*s:.1f}" cy="{y + by*s:.1f}" r="{br*s:.1f}" fill="{OL}" {st(6)}/>' for bx, by, br in bumps)
    fl = "".join(f'<circle cx="{x + bx*s:.1f}" cy="{y + by*s:.1f}" r="{br*s:.1f}" fill="#5cb338"/>' for bx, by, br in bumps)
    fl += "".join(f'<circle cx="{x + bx*s:.1f}" cy="{y + by*s + br*s*0.35:.1f}" r="{br*s*0.6:.1f}" fill="#4a9e2c"/>'
                  for bx, by, br in bumps)
    hl = f'<circle cx="{x - s*0.2}" cy="{y - s*0.5}" r="{s*0.2}" fill="#fff" opacity="0.22"/>'
    dots = "".join(f'<circle cx="{x + dx * s:.1f}" cy="{y + dy * s:.1f}" r="{s * 0.09:.1f}" fill="{berries}" {st(3)}/>'
                   f'<circle cx="{x + dx * s:.1f}" cy="{y + dy * s:.1f}" r="{s * 0.035:.1f}" fill="{YELLOW}"/>'
                   for dx, dy in ((-0.9, 0.0), (-0.4, -0.45), (0.15, -0.1), (0.55, -0.55), (0.95, 0.05), (-0.2, 0.3)))
    return ol + fl + hl + dots


# ---------------------------------------------------------------- pigs and the hen

def pig_face(s=1.0, ears=PIG_DARK, bow=False, mud=False, eyes_shut=False):
    """A pig's face from the front around (0, 0): round head r 50, pointed ears, big snout."""
    b = []
    for sgn in (-1, 1):
        b.append(outlined(f"M {sgn * 20} -40 C {sgn * 30} -70 {sgn * 50} -78 {sgn * 60} -72 "
                          f"C {sgn * 62} -56 {sgn * 56} -40 {sgn * 44} -28 Z", PIG_DARK, 5))
        b.append(f'<path d="M {sgn * 34} -44 C {sgn * 40} -58 {sgn * 50} -64 {sgn * 54} -62" fill="none" {st(5, PIG_LIGHT)}/>')
    b.append(f'<circle cx="0" cy="0" r="50" fill="{PIG}" {st(6)}/>')
    b.append(highlight_ellipse(-20, -30, 16, 8, 0.45, -20))
    if mud:
        b.append(f'<path d="M 20 -44 C 34 -44 42 -30 36 -22 C 28 -16 18 -26 20 -44 Z" fill="{MUD}" opacity="0.85"/>')
    if eyes_shut:
        b.append(f'<path d="M -30 -12 Q -20 -24 -10 -12 M 10 -12 Q 20 -24 30 -12" fill="none" {st(6)}/>')
    else:
        b.append(eye(-20, -14, 9) + eye(20, -14, 9))
    b.append(cheeks(-34, 34, 10, 9))
    b.append(f'<ellipse cx="0" cy="14" rx="25" ry="18" fill="{PIG_DARK}" {st(5.5)}/>')
    b.append(f'<ellipse cx="-8" cy="14" rx="4.5" ry="7" fill="{OL}"/><ellipse cx="8" cy="14" rx="4.5" ry="7" fill="{OL}"/>')
    b.append(f'<path d="M -14 38 Q 0 46 14 38" fill="none" {st(5)}/>')
    if bow:
        b.append(f'<g transform="translate(46,-52) rotate(20)">'
                 + outlined("M 0 0 L -18 -12 L -18 12 Z", YELLOW, 4) + outlined("M 0 0 L 18 -12 L 18 12 Z", YELLOW, 4)
                 + f'<circle cx="0" cy="0" r="6" fill="{ORANGE}" {st(4)}/></g>')
    return place("".join(b), 0, 0, s)


def pig_trotter(x, y, r=13, angle=0):
    return (f'<g transform="rotate({angle},{x},{y})"><ellipse cx="{x}" cy="{y}" rx="{r}" ry="{r * 0.8}" fill="{PIG_DARK}" {st(5)}/>'
            f'<path d="M {x} {y - r * 0.7} L {x} {y + r * 0.1}" {st(4)}/></g>')


def curly_tail(x, y, s=1.0):
    d = (f"M {x} {y} C {x + 14 * s} {y - 2 * s} {x + 18 * s} {y - 16 * s} {x + 10 * s} {y - 20 * s} "
         f"C {x + 2 * s} {y - 24 * s} {x - 2 * s} {y - 12 * s} {x + 8 * s} {y - 10 * s} "
         f"C {x + 20 * s} {y - 8 * s} {x + 28 * s} {y - 22 * s} {x + 24 * s} {y - 34 * s}")
    return limb(d, 7 * s, PIG_DARK, 4.5)


def hen_head():
    """The hen's head facing left around (0, 0): white, red comb, orange beak, red wattle."""
    b = [outlined("M -14 -26 C -18 -44 -4 -48 0 -36 C 2 -52 18 -52 16 -36 C 24 -48 38 -40 30 -26 Z", RED, 5),
         outlined("M -30 2 L -56 8 L -30 18 Z", ORANGE, 5),
         outlined("M -30 18 C -36 28 -34 40 -24 40 C -16 40 -16 28 -22 18 Z", RED, 4.5),
         f'<circle cx="0" cy="4" r="31" fill="{WHITE}" {st(6)}/>',
         outlined("M -30 2 L -56 8 L -30 18 Z", ORANGE, 5),
         f'<path d="M -40 10 L -30 10" {st(3)}/>',
         eye(-10, -2, 8),
         f'<circle cx="-20" cy="16" r="6" fill="{PINK}" opacity="0.55"/>',
         highlight_ellipse(8, -14, 10, 5, 0.0)]
    return "".join(b)
