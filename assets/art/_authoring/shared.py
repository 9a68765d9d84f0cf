"""Pictures several screens share: buttons, boards, panels, the title, particles and glows."""
import math
from make_art import art
from common import *  # noqa: F403
import icons


@art("gfx/ButtonClose1.png", 100, 100)
def button_close(w, h):
    return round_button(w, RED, RED_DARK, icons.cross(w * 0.25, w * 0.045))


@art("gfx/ButtonHome1.png", 110, 110)
def button_home(w, h):
    return round_button(w, ORANGE, ORANGE_DARK, icons.house(w * 0.26, w * 0.04, door=BLUE))


@art("gfx/ButtonReplay1.png", 110, 110)
def button_replay(w, h):
    return round_button(w, GREEN, GREEN_DARK, icons.replay(w * 0.28, w * 0.04))


@art("gfx/ButtonNyanyi1.png", 110, 110)
def button_sing(w, h):
    return round_button(w, PINK, PINK_DARK, icons.microphone(w * 0.27, w * 0.04, grille=PURPLE))


@art("gfx/ButtonBack1.png", 110, 110)
def button_back(w, h):
    return round_button(w, BLUE, BLUE_DARK, icons.back_arrow(w * 0.27, w * 0.04))


@art("gfx/ButtonOk1.png", 200, 90)
def button_ok(w, h):
    return pill_button(w, h, GREEN, GREEN_DARK, icons.ok_text(58, 3.5))


def board(w, h, frame, frame_dark, inner, margin=6, border=34, radius=56, nails=True, planks=True):
    """A thick rounded frame (wood or colour) with a light inner panel."""
    sw = 7
    x = y = margin
    bw, bh = w - 2 * margin, h - 2 * margin - 8
    b = [f'<rect x="{x}" y="{y + 8}" width="{bw}" height="{bh}" rx="{radius}" fill="{frame_dark}" {st(sw)}/>',
         f'<rect x="{x}" y="{y}" width="{bw}" height="{bh}" rx="{radius}" fill="{frame}" {st(sw)}/>']
    if planks:
        for i in range(1, 4):
            yy = y + bh * i / 4
            b.append(f'<path d="M {x + 14} {yy:.1f} L {x + border - 8} {yy:.1f} M {x + bw - border + 8} {yy:.1f} '
                     f'L {x + bw - 14} {yy:.1f}" {st(4, frame_dark)}/>')
        for i in range(1, 5):
            xx = x + bw * i / 5
            b.append(f'<path d="M {xx:.1f} {y + 10} L {xx:.1f} {y + border - 10} M {xx:.1f} {y + bh - border + 10} '
                     f'L {xx:.1f} {y + bh - 10}" {st(4, frame_dark)}/>')
    b.append(f'<path d="M {x + radius} {y + 12} L {x + bw - radius} {y + 12}" stroke="#fff" stroke-opacity="0.4" '
             f'stroke-width="8" stroke-linecap="round"/>')
    ix, iy, iw, ih = x + border, y + border, bw - 2 * border, bh - 2 * border
    b.append(f'<rect x="{ix}" y="{iy}" width="{iw}" height="{ih}" rx="{radius - border / 2 + 4}" fill="{inner}" {st(6)}/>')
    b.append(f'<rect x="{ix + 10}" y="{iy + ih - 26}" width="{iw - 20}" height="14" rx="7" fill="#000" opacity="0.05"/>')
    if nails:
        for nx, ny in ((x + border / 2, y + border / 2), (x + bw - border / 2, y + border / 2),
                       (x + border / 2, y + bh - border / 2), (x + bw - border / 2, y + bh - border / 2)):
            b.append(f'<circle cx="{nx}" cy="{ny}" r="7" fill="{YELLOW}" {st(3.5)}/>')
    return "".join(b)


@art("gfx/Box.png", 760, 600)
def box(w, h):
    return board(w, h, WOOD, WOOD_DARK, CREAM)


@art("gfx/PanelDialog.png", 770, 450)
def panel_dialog(w, h):
    return board(w, h, "#5cc8f5", "#2f9fd6", CREAM, border=30, radius=60, nails=False, planks=False) + \
        "".join(f'<circle cx="{x}" cy="{y}" r="6" fill="#fff" opacity="0.8"/>'
                for x, y in ((70, 22), (110, 22), (w - 70, 22), (w - 110, 22)))


@art("gfx/Title.png", 560, 240)
def title(w, h):
    b = []
    # ribbon "had a farm" under the name
    rb_y, rb_h = 136, 70
    b.append(outlined(f"M 70 {rb_y + 8} L 30 {rb_y + 8} L 52 {rb_y + rb_h/2 + 8} L 30 {rb_y + rb_h + 8} L 110 {rb_y + rb_h + 8} Z",
                      RED_DARK, 6))
    b.append(outlined(f"M {w-70} {rb_y + 8} L {w-30} {rb_y + 8} L {w-52} {rb_y + rb_h/2 + 8} L {w-30} {rb_y + rb_h + 8} L {w-110} {rb_y + rb_h + 8} Z",
                      RED_DARK, 6))
    b.append(outlined(f"M 90 {rb_y} Q {w/2} {rb_y + 26} {w-90} {rb_y} L {w-90} {rb_y + rb_h} Q {w/2} {rb_y + rb_h + 26} 90 {rb_y + rb_h} Z",
                      RED, 6))
    b.append(text_block("had a farm", w / 2, rb_y + 58, 54, [WHITE], 7, spacing=2))
    b.append(text_block("Old MacDonald", w / 2, 112, 112, [YELLOW, ORANGE, "#7ed957", "#5cc8f5", PINK],
                        12, spacing=-2, shadow=6, rot=[-4, 3, -2, 4, -3, 2], max_w=w - 24, bob=3))
    return "".join(b)


@art("gfx/TextSavedPicture.png", 560, 120)
def text_saved_id(w, h):
    return text_block("Gambar Tersimpan!", w / 2, 84, 78, [YELLOW], 10, shadow=5, max_w=w - 30)


@art("gfx/EN_TextSavedPicture.png", 560, 120)
def text_saved_en(w, h):
    return text_block("Picture Saved!", w / 2, 84, 82, [YELLOW], 10, shadow=5, max_w=w - 30)


# ---- particles: white-ish centres so the engine's colour settings keep them bright ----

@art("gfx/PartikelBintang.png", 48, 48)
def partikel_bintang(w, h):
    return star(24, 25.5, 21, YELLOW, 3.5, 0.48, color=ORANGE_DARK) + star(24, 25.5, 10, "#fff7c2", 0, 0.5)


@art("gfx/Star.png", 48, 48)
def star_trail(w, h):
    return (f'<circle cx="24" cy="24" r="22" fill="url(#g)"/>' + star(24, 25, 17, "#fff3a0", 0, 0.45),
            radial("g", [(0, "#fff6b0", 0.9), (0.5, "#ffd23f", 0.45), (1, "#ffd23f", 0)]))


def sparkle_path(c, r, k=0.22):
    return (f"M {c} {c - r} Q {c + r * k} {c - r * k} {c + r} {c} Q {c + r * k} {c + r * k} {c} {c + r} "
            f"Q {c - r * k} {c + r * k} {c - r} {c} Q {c - r * k} {c - r * k} {c} {c - r} Z")


@art("gfx/PartikelTitle.png", 48, 48)
def partikel_title(w, h):
    return (f'<circle cx="24" cy="24" r="23" fill="url(#g)"/><path d="{sparkle_path(24, 22)}" fill="#fffbe0"/>',
            radial("g", [(0, "#ffffff", 0.9), (0.4, "#ffe680", 0.5), (1, "#ffb000", 0)]))


@art("gfx/PartikelKinclong1.png", 48, 48)
def partikel_kinclong(w, h):
    return (f'<circle cx="24" cy="24" r="23" fill="url(#g)"/><path d="{sparkle_path(24, 23, 0.16)}" fill="#ffffff"/>'
            f'<g transform="rotate(45,24,24)"><path d="{sparkle_path(24, 13, 0.2)}" fill="#ffffff" opacity="0.85"/></g>',
            radial("g", [(0, "#ffffff", 1), (0.35, "#bfefff", 0.6), (1, "#7fd8ff", 0)]))


# ---- glows: soft rays that spin behind a prize ----

def glow(w, n, col_in, col_out, ray_col, ray_op, rot=0):
    """Rays fading outwards over a soft round glow; spins well because it is round."""
    c = w / 2
    defs = radial("g", [(0, "#ffffff", 1), (0.25, col_in, 0.8), (0.6, col_out, 0.3), (1, col_out, 0)]) + \
        radial("r", [(0, ray_col, 1), (0.55, ray_col, 0.75), (1, ray_col, 0)])
    body = (f'<circle cx="{c}" cy="{c}" r="{c}" fill="url(#g)"/>'
            + rays(c, c, n, 0, c, "url(#r)", ray_op, 360 / n * 0.5, rot)
            + f'<circle cx="{c}" cy="{c}" r="{c * 0.3}" fill="url(#g)"/>')
    return body, defs


@art("gfx/SceneOpening/GlowSemba.png", 600, 600)
def glow_semba(w, h):
    return glow(w, 16, "#fff3b0", "#ffc93f", "#ffe066", 0.9)


@art("gfx/DialogResults/GlowResult.png", 700, 700)
def glow_result(w, h):
    return glow(w, 18, "#fff3b0", "#ffc93f", "#ffe27a", 0.9)


@art("gfx/DialogResults/Glow1.png", 640, 640)
def glow1(w, h):
    return glow(w, 12, "#fff8d8", "#ffe680", "#fff2a0", 0.95)


@art("gfx/DialogResults/Glow2.png", 640, 640)
def glow2(w, h):
    return glow(w, 12, "#fff0f6", "#ffb0d0", "#ffc6de", 0.85, rot=15)


@art("gfx/Background.png", 1664, 768)
def background(w, h):
    """Calm farm landscape behind boards and games: sky, soft hills, trees at the sides, flowers."""
    from scenery import sky, sun, hill, tree, flower, tuft, fence
    import random
    body, defs = sky(w, h, top="#6fd0f7", bottom="#d4f3ff")
    b = [body, sun(400, 95, 55)]
    b.append(cloud(600, 70, 45))
    b.append(cloud(1080, 60, 50))
    b.append(cloud(1450, 150, 65))
    b.append(hill(w, 430, 50, 2.2, "#b5e47a", 5, phase=1.4))
    b.append(tree(150, 470, 70, 1))
    b.append(tree(1510, 470, 75, 0))
    b.append(tree(330, 440, 48, 0))
    b.append(tree(1330, 450, 52, 1))
    b.append(hill(w, 520, 30, 1.6, GRASS_LIGHT, 5, phase=0.3))
    b.append(fence(-20, 360, 560, 55))
    b.append(fence(1300, 1690, 560, 55))
    b.append(hill(w, 600, 16, 1.1, GRASS, 6, phase=2.2))
    rng = random.Random(3)
    cols = [PINK, WHITE, "#ffb347", PURPLE, "#ff5d5d", YELLOW]
    for i in range(40):
        x, y = rng.uniform(10, w - 10), rng.uniform(640, 765)
        b.append(flower(x, y, rng.uniform(9, 13), cols[i % len(cols)]) if i % 2 == 0 else tuft(x, y, 12))
    return "".join(b), defs


@art("gfx/TextLagu8.png", 700, 100)
def text_lagu8(w, h):
    """The song's name in one line, swept in from the left at the start of the song."""
    return text_block("Old MacDonald Had a Farm", w / 2, 74, 70, [YELLOW, ORANGE, "#7ed957", "#5cc8f5", PINK],
                      10, spacing=0, shadow=5, rot=[-3, 2, -2, 3], max_w=w - 24, bob=2)
