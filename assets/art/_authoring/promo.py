"""Pictures of the promotion: the exit dialog's download and leave buttons, the frame of the promotion
picture, the web pages' loader, close and reload buttons, and the store page's header."""
import math
from make_art import art
from common import *  # noqa: F403
import icons


def download_icon(u, o):
    """An arrow pointing down into an open tray."""
    arrow = (f"M {-u*0.32} {-u*1.0} L {u*0.32} {-u*1.0} L {u*0.32} {-u*0.15} L {u*0.75} {-u*0.15} "
             f"L 0 {u*0.62} L {-u*0.75} {-u*0.15} L {-u*0.32} {-u*0.15} Z")
    tray = f"M {-u*1.1} {u*0.35} L {-u*1.1} {u*0.95} L {u*1.1} {u*0.95} L {u*1.1} {u*0.35}"
    return icons.stroke_icon(tray, u * 0.3, o) + icons.filled_icon(arrow, o)


@art("gfx/SceneDialogExit/ButtonDownload.png", 220, 90)
def button_download(w, h):
    return pill_button(w, h, GREEN, GREEN_DARK, download_icon(h * 0.3, 3.5))


def leave_button(w, h, word):
    return pill_button(w, h, RED, RED_DARK, text_block(word, 0, 15, 42, "#fff", 7, max_w=w - 50))


@art("gfx/SceneDialogExit/ButtonTidak.png", 180, 90)
def button_leave_id(w, h):
    return leave_button(w, h, "Keluar")


@art("gfx/SceneDialogExit/EN_ButtonTidak.png", 180, 90)
def button_leave_en(w, h):
    return leave_button(w, h, "Exit")


@art("internal/PanelIconAds.png", 60, 60)
def panel_icon_ads(w, h):
    # Stretched as nine slices behind the promotion picture: only its outer band shows.
    return (f'<rect x="3" y="3" width="{w - 6}" height="{h - 6}" rx="16" fill="{ORANGE}" {st(5)}/>'
            f'<rect x="11" y="11" width="{w - 22}" height="{h - 22}" rx="9" fill="{WHITE}"/>')


@art("internal/Loader.png", 80, 80)
def loader(w, h):
    # Drawn white so that the page's tint gives it its colour; the dots fade around the ring.
    c = w / 2
    b = []
    for i in range(8):
        a = math.radians(90 - i * 45)
        r = 5.5 + 3.5 * (1 - i / 8)
        b.append(f'<circle cx="{c + 27 * math.cos(a):.1f}" cy="{c - 27 * math.sin(a):.1f}" r="{r:.1f}" '
                 f'fill="#fff" fill-opacity="{1 - i * 0.1:.2f}" {st(3)}/>')
    return "".join(b)


@art("internal/ButtonClose.png", 80, 80)
def button_close_page(w, h):
    return round_button(w, RED, RED_DARK, icons.cross(w * 0.25, w * 0.045))


@art("internal/ButtonReload.png", 80, 80)
def button_reload_page(w, h):
    return round_button(w, GREEN, GREEN_DARK, icons.replay(w * 0.28, w * 0.045))


def header(w, h, title):
    b = [f'<path d="M 0 0 L {w} 0 L {w} {h - 30} Q {w} {h - 8} {w - 22} {h - 8} L 22 {h - 8} Q 0 {h - 8} 0 {h - 30} Z" '
         f'fill="{ORANGE_DARK}"/>',
         f'<path d="M 0 0 L {w} 0 L {w} {h - 38} Q {w} {h - 16} {w - 22} {h - 16} L 22 {h - 16} Q 0 {h - 16} 0 {h - 38} Z" '
         f'fill="{ORANGE}"/>']
    # Bunting along the top.
    for i in range(16):
        x = 120 + i * 49
        color = (YELLOW, PINK, BLUE, GREEN)[i % 4]
        b.append(f'<path d="M {x} 4 L {x + 40} 4 L {x + 20} 26 Z" fill="{color}" {st(3)}/>')
    b.append(star(150, 58, 15, YELLOW, 3.5))
    b.append(star(w - 150, 58, 15, YELLOW, 3.5))
    b.append(text_block(title, w / 2, 74, 50, "#fff", 8, max_w=600))
    return "".join(b)


@art("internal/LumoStore/EN_HeaderStore.png", 1024, 100)
def header_en(w, h):
    return header(w, h, "Semba Store")


@art("internal/LumoStore/ID_HeaderStore.png", 1024, 100)
def header_id(w, h):
    return header(w, h, "Toko Semba")
