"""The "For grown-ups" page of the settings: its background, the three volume sliders (track, fills
and knobs), the play-time choices, the calm-mode switch, the play summary's panel and its clear
button."""
from make_art import art
from common import *  # noqa: F403
import icons
from parents import farm_board_background, icon_note, TEAL, TEAL_DARK, GREY, GREY_DARK

# One colour per volume, shared by its knob and its fill.
VOLUMES = (("Music", GREEN, GREEN_DARK), ("Voices", PINK, PINK_DARK), ("Effects", ORANGE, ORANGE_DARK))


@art("gfx/SceneGrownUps/BGSceneGrownUps.png", 1664, 768)
def background_grown_ups(w, h):
    return farm_board_background(w, h, band=False)


def slider_bar(w, h, fill, shade):
    sw = 5
    r = (h - sw) / 2
    return (f'<rect x="{sw / 2}" y="{sw / 2}" width="{w - sw}" height="{h - sw}" rx="{r}" fill="{fill}" {st(sw)}/>'
            f'<rect x="{r}" y="{h * 0.58}" width="{w - 2 * r}" height="{h * 0.16}" rx="{h * 0.08}" fill="{shade}"/>')


@art("gfx/SceneGrownUps/SliderTrack.png", 400, 40)
def slider_track(w, h):
    return slider_bar(w, h, "#f1e2bd", "#e2cd9c")


for _name, _color, _dark in VOLUMES:
    art(f"gfx/SceneGrownUps/SliderFill{_name}.png", 400, 40)(
        lambda w, h, c=_color, d=_dark: slider_bar(w, h, c, d))


def icon_mouth(u, o):
    """A smiling face that speaks: the voices."""
    face = f'<circle cx="{-u * 0.2}" cy="0" r="{u * 0.85}" fill="#fff" {st(o * 1.6)}/>'
    eye = f'<circle cx="{-u * 0.05}" cy="{-u * 0.3}" r="{u * 0.13}" fill="{OL}"/>'
    mouth = f'<path d="M {-u * 0.55} {u * 0.2} Q {-u * 0.15} {u * 0.65} {u * 0.3} {u * 0.2}" fill="none" {st(o * 1.4)}/>'
    waves = "".join(
        f'<path d="M {u * (0.85 + i * 0.3)} {-u * (0.35 + i * 0.15)} Q {u * (1.05 + i * 0.3)} 0 '
        f'{u * (0.85 + i * 0.3)} {u * (0.35 + i * 0.15)}" fill="none" {st(u * 0.16, "#fff")}/>' for i in range(2))
    return face + eye + mouth + waves


def icon_sparkle(u, o):
    """A star with two small sparkles: the effects."""
    return (star(0, u * 0.1, u * 0.85, YELLOW, o * 1.6) + star(u * 0.85, -u * 0.75, u * 0.32, "#fff", o) +
            star(-u * 0.85, -u * 0.7, u * 0.25, "#fff", o))


for (_name, _color, _dark), _icon in zip(VOLUMES, (icon_note, icon_mouth, icon_sparkle)):
    art(f"gfx/SceneGrownUps/Knob{_name}.png", 88, 88)(
        lambda w, h, c=_color, d=_dark, i=_icon: round_button(w, c, d, i(w * 0.25, w * 0.035), ring=False))


# The play-time choices: a cream pill, and the chosen one in teal (the number is a label on top).
@art("gfx/SceneGrownUps/Choice0.png", 74, 64)
def choice_off(w, h):
    return pill_button(w, h, CREAM, "#e2cd9c", "")


@art("gfx/SceneGrownUps/Choice1.png", 74, 64)
def choice_on(w, h):
    return pill_button(w, h, TEAL, TEAL_DARK, star(0, -h * 0.36, 9, YELLOW, 2.5))


def switch(w, h, on):
    sw = 5
    r = (h - sw) / 2 - 4
    track = (f'<rect x="{sw / 2}" y="{sw / 2 + 4}" width="{w - sw}" height="{h - sw - 8}" rx="{r}" '
             f'fill="{GREEN if on else GREY}" {st(sw)}/>')
    kx = w - h / 2 if on else h / 2
    knob = (f'<circle cx="{kx}" cy="{h / 2 + 3}" r="{h / 2 - 5}" fill="{GREEN_DARK if on else GREY_DARK}" {st(sw)}/>'
            f'<circle cx="{kx}" cy="{h / 2}" r="{h / 2 - 5}" fill="#fff" {st(sw)}/>')
    # a sleeping moon on the knob when calm mode is on, a sun when it is off
    if on:
        mark = (f'<path d="M {kx + 6} {h / 2 - 15} A 15 15 0 1 0 {kx + 8} {h / 2 + 14} A 11 11 0 1 1 {kx + 6} '
                f'{h / 2 - 15} Z" fill="{YELLOW}" {st(3)}/>')
    else:
        mark = f'<circle cx="{kx}" cy="{h / 2}" r="11" fill="{ORANGE}" {st(3)}/>'
    shine = (f'<path d="M {h * 0.7 if on else h * 1.2} {h * 0.3} L {w - h * 1.2 if on else w - h * 0.7} {h * 0.3}" '
             f'stroke="#fff" stroke-opacity="0.45" stroke-width="6" stroke-linecap="round"/>')
    return track + shine + knob + mark


@art("gfx/SceneGrownUps/SwitchOff.png", 140, 72)
def switch_off(w, h):
    return switch(w, h, False)


@art("gfx/SceneGrownUps/SwitchOn.png", 140, 72)
def switch_on(w, h):
    return switch(w, h, True)


@art("gfx/SceneGrownUps/PanelChart.png", 456, 400)
def panel_chart(w, h):
    return (f'<rect x="4" y="10" width="{w - 8}" height="{h - 14}" rx="30" fill="#e2cd9c" {st(6)}/>'
            f'<rect x="4" y="4" width="{w - 8}" height="{h - 14}" rx="30" fill="#fffdf4" {st(6)}/>'
            f'<path d="M 40 18 L {w - 40} 18" stroke="{CREAM}" stroke-width="8" stroke-linecap="round"/>')


def icon_eraser(u, o):
    body = (f"M {-u * 0.9} {u * 0.3} L {u * 0.1} {-u * 0.7} L {u * 0.9} {u * 0.1} L {-u * 0.1} {u * 1.1} Z")
    tip = f"M {-u * 0.9} {u * 0.3} L {-u * 0.4} {-u * 0.2} L {u * 0.4} {u * 0.6} L {-u * 0.1} {u * 1.1} Z"
    return icons.filled_icon(body, o) + f'<path d="{tip}" fill="{PINK}" {st(o * 0.8)}/>'


# The label ("Hapus" / "Clear") stands on the right two thirds; the eraser on the left.
@art("gfx/SceneGrownUps/ButtonClear.png", 200, 76)
def button_clear(w, h):
    return pill_button(w, h, RED, RED_DARK, f'<g transform="translate({-w * 0.3},-4)">{icon_eraser(21, 2.6)}</g>')
