"""The maker's logo animation on the splash screen, and the loading bar."""
from make_art import art
from common import *  # noqa: F403

TEAL = "#20b2a4"
TEAL_DARK = "#138478"


@art("splash/hd_gfx/LogoLumo.png", 260, 260)
def logo(w, h):
    c = w / 2
    b = [f'<circle cx="{c}" cy="{c + 5}" r="{c - 10}" fill="{TEAL_DARK}"/>',
         f'<circle cx="{c}" cy="{c}" r="{c - 10}" fill="{TEAL}"/>',
         f'<circle cx="{c}" cy="{c}" r="{c - 26}" fill="none" stroke="#fff" stroke-opacity="0.35" stroke-width="5" '
         f'stroke-dasharray="14 12" stroke-linecap="round"/>']
    # a smiling, rounded star that glows
    b.append(f'<circle cx="{c}" cy="{c + 4}" r="78" fill="#fff" opacity="0.18"/>')
    pts = star_points(c, c + 8, 82, 44)
    b.append(f'<polygon points="{pts}" fill="{ORANGE_DARK}" {st(26, ORANGE_DARK)} transform="translate(0,6)"/>')
    b.append(f'<polygon points="{pts}" fill="{YELLOW}" {st(26, YELLOW)}/>')
    b.append(f'<ellipse cx="{c - 18}" cy="{c + 4}" rx="7" ry="10" fill="{OL}"/><ellipse cx="{c + 18}" cy="{c + 4}" rx="7" ry="10" fill="{OL}"/>')
    b.append(f'<circle cx="{c - 15}" cy="{c}" r="2.8" fill="#fff"/><circle cx="{c + 21}" cy="{c}" r="2.8" fill="#fff"/>')
    b.append(f'<circle cx="{c - 34}" cy="{c + 22}" r="8" fill="{PINK}" opacity="0.7"/><circle cx="{c + 34}" cy="{c + 22}" r="8" fill="{PINK}" opacity="0.7"/>')
    b.append(f'<path d="M {c - 14} {c + 24} Q {c} {c + 38} {c + 14} {c + 24}" fill="none" {st(6)}/>')
    # twinkles
    for x, y, r in ((c + 78, c - 62, 16), (c - 80, c - 50, 11), (c + 66, c + 70, 9)):
        b.append(f'<path d="M {x} {y - r} Q {x + r*0.2} {y - r*0.2} {x + r} {y} Q {x + r*0.2} {y + r*0.2} {x} {y + r} '
                 f'Q {x - r*0.2} {y + r*0.2} {x - r} {y} Q {x - r*0.2} {y - r*0.2} {x} {y - r} Z" fill="#fff"/>')
    return "".join(b)


def brand_word(word, w, h, fill, shade, align):
    from textpath import glyphs
    gl, tw, cap = glyphs(word, "dosis", 100, 6)
    # one letter height for both words, so that the longer word still fits its picture
    _, tw_long, _ = glyphs("STUDIO", "dosis", 100, 6)
    s = min((w - 20) / tw_long, 54 / cap)
    # the two words sit side by side in two pictures: the first hugs its right edge, the second its left
    x0 = w - 42 - tw * s if align == "right" else 14
    y0 = h / 2 + cap * s / 2
    d = " ".join(g[0] for g in gl)
    tf = f"translate({x0:.1f},{y0:.1f}) scale({s:.4f})"
    return (f'<path transform="translate(0,4) {tf}" d="{d}" fill="{shade}" {st(4 / s, shade)}/>'
            f'<path transform="{tf}" d="{d}" fill="{fill}" {st(4 / s, fill)}/>')


@art("splash/hd_gfx/TextLumo.png", 300, 90)
def text_lumo(w, h):
    return brand_word("LUMO", w, h, TEAL, TEAL_DARK, "right")


@art("splash/hd_gfx/TextStudio.png", 300, 90)
def text_studio(w, h):
    return brand_word("STUDIO", w, h, ORANGE, ORANGE_DARK, "left")


def small_line(text, w, h, fill, font="dosis-bold", size=24, spacing=1.0):
    from textpath import text_path
    d, tw, cap = text_path(text, font, size, spacing)
    s = min(1.0, (w - 8) / tw)
    return f'<path transform="translate({(w - tw * s) / 2:.1f},{h - 4}) scale({s:.4f})" d="{d}" fill="{fill}"/>'


@art("splash/hd_gfx/TextWeb.png", 320, 28)
def text_web(w, h):
    return small_line("www.sembakids.example", w, h, "#8a8a8a", size=20)


@art("splash/hd_gfx/TextSlogan.png", 420, 30)
def text_slogan(w, h):
    return small_line("happy songs & games for little ones", w, h, ORANGE_DARK, font="dosis", size=24)


@art("splash/hd_gfx/GarisLumo.png", 8, 240)
def garis(w, h):
    return f'<rect x="0.5" y="0.5" width="7" height="239" rx="3.5" fill="{ORANGE}"/>'


@art("splash/hd_gfx/LoadingBarPanel.png", 520, 48)
def loading_panel(w, h):
    return (f'<rect x="3" y="3" width="{w - 6}" height="{h - 6}" rx="{(h - 6) / 2}" fill="#eeeeee" {st(5, "#9a9a9a")}/>'
            f'<rect x="12" y="11" width="{w - 24}" height="8" rx="4" fill="#000" opacity="0.06"/>')


@art("splash/hd_gfx/LoadingBar.png", 500, 32)
def loading_bar(w, h):
    stripes = "".join(f'<path d="M {x} {h} L {x + 16} 0 L {x + 32} 0 L {x + 16} {h} Z" fill="#fff" opacity="0.22"/>'
                      for x in range(-20, w + 20, 36))
    return (f'<clipPath id="c"><rect x="2" y="2" width="{w - 4}" height="{h - 4}" rx="{(h - 4) / 2}"/></clipPath>'
            f'<g clip-path="url(#c)"><rect width="{w}" height="{h}" fill="{ORANGE}"/>{stripes}'
            f'<rect x="0" y="{h * 0.62}" width="{w}" height="{h * 0.38}" fill="{ORANGE_DARK}" opacity="0.35"/>'
            f'<rect x="10" y="6" width="{w - 20}" height="6" rx="3" fill="#fff" opacity="0.45"/></g>')
