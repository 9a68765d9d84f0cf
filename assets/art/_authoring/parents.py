"""The parents' corner: the settings screen, the exit question, the rating and feedback dialogs and the
grown-up check's digit button."""
import random
from make_art import art
from common import *  # noqa: F403
from scenery import *  # noqa: F403
from shared import board
import icons

TEAL = "#2ec4b6"
TEAL_DARK = "#1a948a"
GREY = "#a9b4bd"
GREY_DARK = "#7d8891"


# ---- settings screen ----

def farm_board_background(w, h, band):
    """The settings' farm behind a wooden board; with `band`, a soft band behind the row of round buttons."""
    body, defs = sky(w, h)
    b = [body]
    b.append(sun(1490, 120, 55))
    b.append(cloud(230, 170, 55))
    b.append(cloud(1560, 290, 38))
    b.append(hill(w, 600, 30, 2.0, "#b5e47a", 5, phase=0.4))
    b.append(tree(150, 640, 70, 1))
    b.append(tree(1530, 630, 62, 0))
    b.append(hill(w, 680, 16, 1.4, GRASS, 6, phase=1.3))
    rng = random.Random(11)
    cols = [PINK, WHITE, "#ffb347", PURPLE]
    for i in range(18):
        x = rng.uniform(20, w - 20)
        if 330 < x < 1334:
            x = rng.choice([rng.uniform(20, 320), rng.uniform(1344, w - 20)])
        b.append(flower(x, rng.uniform(700, 760), rng.uniform(9, 12), cols[i % len(cols)]))
    # the board the texts and buttons sit on (design y 140..720 on a 768-high screen)
    bw, bh = 1000, 716
    b.append(f'<g transform="translate({w / 2 - bw / 2},{24})">{board(bw, bh, WOOD, WOOD_DARK, CREAM)}</g>')
    if band:
        b.append(f'<rect x="{w / 2 - 430}" y="{488 - 78}" width="860" height="156" rx="78" fill="#ffe9b8" '
                 f'{st(4, "#e8c98a")}/>')
    return "".join(b), defs


@art("gfx/SceneSettings/BGSceneSetting.png", 1664, 768)
def background_settings(w, h):
    return farm_board_background(w, h, band=True)


def icon_sliders(u, o):
    """Three slider lines with their knobs at different places: the grown-ups' page."""
    out = []
    for i, (y, k, c) in enumerate(((-0.7, 0.35, YELLOW), (0.0, -0.45, PINK), (0.7, 0.1, GREEN))):
        out.append(icons.stroke_icon(f"M {-u * 1.0} {y * u} L {u * 1.0} {y * u}", u * 0.22, o))
        out.append(f'<circle cx="{k * u}" cy="{y * u}" r="{u * 0.3}" fill="{c}" {st(o * 1.6)}/>')
    return "".join(out)


def icon_info(u, o):
    dot = f'<circle cx="0" cy="{-u * 0.72}" r="{u * 0.24}" fill="#fff" {st(o * 1.6)}/>'
    stem = icons.stroke_icon(f"M {-u * 0.25} {-u * 0.15} L {u * 0.05} {-u * 0.15} L {u * 0.05} {u * 0.85} "
                             f"M {-u * 0.3} {u * 0.85} L {u * 0.4} {u * 0.85}", u * 0.32, o)
    return dot + stem


def icon_note(u, o, crossed=False):
    head = f'<ellipse cx="{-u * 0.25}" cy="{u * 0.55}" rx="{u * 0.45}" ry="{u * 0.34}" transform="rotate(-20,{-u * 0.25},{u * 0.55})"'
    stem = f"M {u * 0.15} {u * 0.5} L {u * 0.15} {-u * 0.95} Q {u * 0.75} {-u * 0.7} {u * 0.8} {-u * 0.2}"
    out = (f'<path d="{stem}" fill="none" {st(u * 0.22 + 2 * o)}/>{head} fill="{OL}" {st(2 * o)}/>'
           f'<path d="{stem}" fill="none" {st(u * 0.22, "#fff")}/>{head} fill="#fff"/>')
    if crossed:
        out += icons.stroke_icon(f"M {-u * 1.0} {-u * 1.0} L {u * 1.0} {u * 1.0}", u * 0.26, o, color=RED)
    return out


def icon_heart_bubble(u, o):
    bubble = (f"M {-u * 1.05} {-u * 0.75} Q {-u * 1.05} {-u * 1.05} {-u * 0.75} {-u * 1.05} L {u * 0.75} {-u * 1.05} "
              f"Q {u * 1.05} {-u * 1.05} {u * 1.05} {-u * 0.75} L {u * 1.05} {u * 0.35} Q {u * 1.05} {u * 0.65} "
              f"{u * 0.75} {u * 0.65} L {-u * 0.2} {u * 0.65} L {-u * 0.65} {u * 1.05} L {-u * 0.55} {u * 0.65} "
              f"L {-u * 0.75} {u * 0.65} Q {-u * 1.05} {u * 0.65} {-u * 1.05} {u * 0.35} Z")
    heart = (f"M 0 {u * 0.35} C {-u * 0.9} {-u * 0.2} {-u * 0.45} {-u * 0.95} 0 {-u * 0.5} "
             f"C {u * 0.45} {-u * 0.95} {u * 0.9} {-u * 0.2} 0 {u * 0.35} Z")
    return icons.filled_icon(bubble, o) + f'<path d="{heart}" fill="{PINK}" {st(o * 0.8)}/>'


def icon_play(u, o):
    screen = (f'<rect x="{-u * 1.1}" y="{-u * 0.8}" width="{u * 2.2}" height="{u * 1.6}" rx="{u * 0.4}" '
              f'fill="#fff" {st(o * 2)}/>')
    tri = f"M {-u * 0.3} {-u * 0.42} L {u * 0.5} 0 L {-u * 0.3} {u * 0.42} Z"
    return screen + f'<path d="{tri}" fill="{RED}" {st(o * 0.8)}/>'


def icon_apps(u, o):
    cols = [YELLOW, GREEN, PINK, BLUE]
    out = []
    for i, (x, y) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1))):
        out.append(f'<rect x="{x * u * 0.55 - u * 0.42}" y="{y * u * 0.55 - u * 0.42}" width="{u * 0.84}" '
                   f'height="{u * 0.84}" rx="{u * 0.22}" fill="{cols[i]}" {st(o * 1.6)}/>')
    return "".join(out)


def icon_bag(u, o):
    handle = f"M {-u * 0.45} {-u * 0.35} L {-u * 0.45} {-u * 0.7} Q 0 {-u * 1.25} {u * 0.45} {-u * 0.7} L {u * 0.45} {-u * 0.35}"
    body = f"M {-u * 0.95} {-u * 0.4} L {u * 0.95} {-u * 0.4} L {u * 0.8} {u * 0.95} L {-u * 0.8} {u * 0.95} Z"
    return (icons.stroke_icon(handle, u * 0.2, o) + icons.filled_icon(body, o) +
            star(0, u * 0.3, u * 0.42, YELLOW, o * 0.8))


for _path, _color, _dark, _icon in (
        ("ButtonInfo", BLUE, BLUE_DARK, icon_info),
        ("ButtonMusic0", GREEN, GREEN_DARK, lambda u, o: icon_note(u, o)),
        ("ButtonMusic1", GREY, GREY_DARK, lambda u, o: icon_note(u, o, True)),
        ("ButtonFB", PINK, PINK_DARK, icon_heart_bubble),
        ("ButtonYoutube", RED, RED_DARK, icon_play),
        ("ButtonMore", PURPLE, PURPLE_DARK, icon_apps),
        ("ButtonMerch", ORANGE, ORANGE_DARK, icon_bag),
        ("ButtonGrownUps", TEAL, TEAL_DARK, icon_sliders)):
    art(f"gfx/SceneSettings/{_path}.png", 120, 120)(
        lambda w, h, c=_color, d=_dark, i=_icon: round_button(w, c, d, i(w * 0.25, w * 0.035)))


def rounded_panel(w, h, color, dark, radius=None):
    sw = 6
    depth = 8
    r = radius if radius is not None else min(w, h) * 0.3
    x = y = sw / 2 + 2
    bw, bh = w - 2 * x, h - 2 * y - depth
    return (f'<rect x="{x}" y="{y + depth}" width="{bw}" height="{bh}" rx="{r}" fill="{dark}" {st(sw)}/>'
            f'<rect x="{x}" y="{y}" width="{bw}" height="{bh}" rx="{r}" fill="{color}" {st(sw)}/>'
            f'<path d="M {x + r} {y + 12} L {x + bw - r} {y + 12}" stroke="#fff" stroke-opacity="0.45" '
            f'stroke-width="8" stroke-linecap="round"/>')


@art("gfx/SceneSettings/ButtonFeedback.png", 280, 150)
def button_feedback(w, h):
    # the label "Kirim Feedback" / "Give a Feedback" sits on the upper half; five stars below it
    b = [rounded_panel(w, h, PINK, PINK_DARK, radius=40)]
    b.append(f'<rect x="22" y="80" width="{w - 44}" height="46" rx="23" fill="#fff" opacity="0.35"/>')
    for i in range(5):
        b.append(star(w / 2 + (i - 2) * 44, 103, 19, YELLOW, 4, 0.5))
    return "".join(b)


def flag_id(x, y, s):
    return (f'<rect x="{x}" y="{y}" width="{s * 1.5}" height="{s * 0.5}" fill="{RED}"/>'
            f'<rect x="{x}" y="{y + s * 0.5}" width="{s * 1.5}" height="{s * 0.5}" fill="#fff"/>'
            f'<rect x="{x}" y="{y}" width="{s * 1.5}" height="{s}" rx="{s * 0.12}" fill="none" {st(4)}/>')


def flag_en(x, y, s):
    w, hh = s * 1.5, s
    return (f'<rect x="{x}" y="{y}" width="{w}" height="{hh}" fill="{BLUE_DARK}"/>'
            f'<path d="M {x} {y} L {x + w} {y + hh} M {x + w} {y} L {x} {y + hh}" stroke="#fff" stroke-width="{s * 0.2}"/>'
            f'<path d="M {x} {y} L {x + w} {y + hh} M {x + w} {y} L {x} {y + hh}" stroke="{RED}" stroke-width="{s * 0.07}"/>'
            f'<path d="M {x + w / 2} {y} L {x + w / 2} {y + hh} M {x} {y + hh / 2} L {x + w} {y + hh / 2}" '
            f'stroke="#fff" stroke-width="{s * 0.3}"/>'
            f'<path d="M {x + w / 2} {y} L {x + w / 2} {y + hh} M {x} {y + hh / 2} L {x + w} {y + hh / 2}" '
            f'stroke="{RED}" stroke-width="{s * 0.16}"/>'
            f'<rect x="{x}" y="{y}" width="{w}" height="{hh}" rx="{s * 0.12}" fill="none" {st(4)}/>')


def language_button(w, h, flag, text):
    inner = (f'<g transform="translate({-w / 2 + 30},{-22})">{flag(0, 0, 40)}</g>' +
             text_block(text, 38, 14, 40, "#fff", 7, max_w=w - 120))
    return pill_button(w, h, TEAL, TEAL_DARK, inner)


@art("gfx/SceneSettings/ButtonID.png", 280, 90)
def button_id(w, h):
    return language_button(w, h, flag_id, "Indonesia")


@art("gfx/SceneSettings/ButtonEN.png", 280, 90)
def button_en(w, h):
    return language_button(w, h, flag_en, "English")


# ---- exit question ----

def text_pill(w, h, color, dark, text, size=46):
    return pill_button(w, h, color, dark, text_block(text, 0, size * 0.36, size, "#fff", 7, max_w=w - 40))


@art("gfx/SceneDialogExit/ButtonKeluar.png", 180, 90)
def button_keluar(w, h):
    return text_pill(w, h, RED, RED_DARK, "Keluar")


@art("gfx/SceneDialogExit/EN_ButtonKeluar.png", 180, 90)
def button_keluar_en(w, h):
    return text_pill(w, h, RED, RED_DARK, "Exit")


@art("gfx/SceneDialogExit/ButtonReview.png", 180, 90)
def button_review(w, h):
    stars = "".join(star((i - 1) * 40, -2 + (0 if i == 1 else 4), 19 if i == 1 else 15, YELLOW, 3.5, 0.5)
                    for i in range(3))
    return pill_button(w, h, GREEN, GREEN_DARK, stars)


# ---- rating dialog ----

@art("gfx/DialogRating/TextRating.png", 560, 100)
def text_rating(w, h):
    return text_block("Suka aplikasi ini? Beri bintang!", w / 2, 66, 50, [ORANGE], 8, shadow=4, max_w=w - 20)


@art("gfx/DialogRating/EN_TextRating.png", 560, 100)
def text_rating_en(w, h):
    return text_block("Do you like it? Rate us!", w / 2, 66, 54, [ORANGE], 8, shadow=4, max_w=w - 20)


# 64 wide on a spacing of 88: a tap in the middle of a gap is more than 10 from both stars.
@art("gfx/DialogRating/Bintang1.png", 64, 64)
def star_empty(w, h):
    return star(32, 34.5, 28, "#f1e6c8", 4.5, 0.5) + star(32, 34.5, 16, "#fff8e6", 0, 0.5)


@art("gfx/DialogRating/Bintang2.png", 64, 64)
def star_full(w, h):
    return (star(32, 34.5, 28, YELLOW, 4.5, 0.5) + star(32, 36, 14.5, "#fff3a8", 0, 0.5) +
            highlight_ellipse(24, 24, 6, 3.5, 0.7, -30))


# ---- feedback dialog ----

@art("gfx/DialogFeedback/PanelFeedback.png", 560, 180)
def panel_feedback(w, h):
    # the border stays in the outer 5 pixels: the form's fields start 5 in from the edge
    return (f'<rect x="2.5" y="2.5" width="{w - 5}" height="{h - 5}" rx="22" fill="#fff" {st(4.5, "#5cc8f5")}/>'
            f'<rect x="14" y="{h - 22}" width="{w - 28}" height="8" rx="4" fill="#5cc8f5" opacity="0.18"/>')


@art("gfx/DialogFeedback/TextTitleFeedback.png", 420, 76)
def title_feedback(w, h):
    return text_block("Kirim Saran", w / 2, 58, 60, [BLUE, GREEN, ORANGE, PINK], 8, shadow=4, max_w=w - 20)


@art("gfx/DialogFeedback/EN_TextTitleFeedback.png", 420, 76)
def title_feedback_en(w, h):
    return text_block("Your Feedback", w / 2, 58, 60, [BLUE, GREEN, ORANGE, PINK], 8, shadow=4, max_w=w - 20)


@art("gfx/DialogFeedback/IconBebeFeedback.png", 110, 110)
def icon_feedback(w, h):
    from opening import chick
    envelope = (f'<rect x="44" y="58" width="58" height="42" rx="6" fill="#fff" {st(4)}/>'
                f'<path d="M 46 61 L 73 82 L 100 61" fill="none" {st(4)}/>'
                f'<path d="M 73 64 C 66 56 58 64 73 76 C 88 64 80 56 73 64 Z" fill="{PINK}" {st(2.5)}/>')
    return f'<g transform="translate(-6,0) scale(0.36)">{chick(220, 300, 1)}</g>' + envelope


@art("gfx/DialogFeedback/ButtonKirim.png", 200, 84)
def button_kirim(w, h):
    return text_pill(w, h, GREEN, GREEN_DARK, "Kirim")


@art("gfx/DialogFeedback/EN_ButtonKirim.png", 200, 84)
def button_kirim_en(w, h):
    return text_pill(w, h, GREEN, GREEN_DARK, "Send")


# ---- grown-up check ----

@art("gfx/GrownUpCheck/ButtonAngka.png", 90, 90)
def button_digit(w, h):
    return round_button(w, BLUE, BLUE_DARK, "", ring=False)


# ---- the marker on links to outside content (GlobalVar::addLabelAds; shown at scale 0.7) ----

@art("internal/AdColor.png", 60, 24)
def ad_marker(w, h):
    return (f'<rect x="2" y="2" width="{w - 4}" height="{h - 4}" rx="{(h - 4) / 2}" fill="{ORANGE}" {st(2.5)}/>' +
            text_block("Ad", w / 2, 18.5, 18, "#fff", 3))
