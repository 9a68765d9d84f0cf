"""Main menu: farm background, the waving farmer, and the song, game and parents' buttons."""
import random
from make_art import art
from common import *  # noqa: F403
from scenery import *  # noqa: F403
import icons


@art("gfx/SceneMenu/BackgroundMenu.png", 1664, 768)
def background_menu(w, h):
    body, defs = sky(w, h)
    b = [body]
    b.append(sun(470, 120, 62))
    b.append(cloud(230, 150, 70))
    b.append(cloud(1180, 95, 55))
    b.append(cloud(1490, 190, 75))
    b.append(cloud(760, 60, 40))
    b.append(hill(w, 470, 40, 2.5, "#b5e47a", 5, phase=0.6))
    b.append(tree(120, 470, 60, 0))
    b.append(tree(1580, 455, 55, 0))
    b.append(hill(w, 520, 28, 1.5, GRASS_LIGHT, 5, phase=2.0))
    b.append(silo(425, 520, 80))
    b.append(barn(565, 535, 105))
    b.append(tree(1400, 540, 78, 1))
    b.append(tree(260, 560, 70, 1))
    b.append(hill(w, 590, 14, 1.2, GRASS, 6, phase=1.0))
    b.append(fence(560, 1250, 610, 60))
    b.append(fence(-20, 170, 610, 60))
    b.append(fence(1460, 1690, 610, 60))
    rng = random.Random(7)
    cols = [PINK, WHITE, "#ffb347", PURPLE, "#ff5d5d"]
    for i in range(26):
        x = rng.uniform(20, w - 20)
        y = rng.uniform(650, 760)
        if 600 < x < 1100 and y > 640:
            x += rng.choice([-1, 1]) * 520
        b.append(flower(x, y, rng.uniform(9, 13), cols[i % len(cols)]) if i % 2 == 0 else tuft(x, y, 12))
    # farm animals in front of the flowers, left of the buttons
    b.append(hen(570, 668, 56))
    b.append(hen(490, 650, 42, flip=True))
    b.append(piglet(400, 740, 62, flip=True))
    return "".join(b), defs


def farmer_head():
    """Old MacDonald's head in the menu picture's own coordinates (face centre (150, 188), about
    228 x 238 from hat to chin): ears, kind face, white eyebrows and moustache, straw hat."""
    cx = 150.0
    b = []
    b.append(f'<circle cx="76" cy="196" r="20" fill="{SKIN}" {st(6)}/><circle cx="224" cy="196" r="20" fill="{SKIN}" {st(6)}/>')
    b.append(f'<ellipse cx="{cx}" cy="188" rx="78" ry="82" fill="{SKIN}" {st(6)}/>')
    b.append(f'<circle cx="104" cy="214" r="14" fill="{PINK}" opacity="0.55"/><circle cx="196" cy="214" r="14" fill="{PINK}" opacity="0.55"/>')
    # eyes with shine, eyebrows
    for ex in (120, 180):
        b.append(f'<ellipse cx="{ex}" cy="180" rx="11" ry="15" fill="{OL}"/><circle cx="{ex + 4}" cy="174" r="4.5" fill="#fff"/>')
    b.append(f'<path d="M 102 154 Q 118 144 134 152 M 166 152 Q 182 144 198 154" fill="none" {st(15)}/>')
    b.append(f'<path d="M 102 154 Q 118 144 134 152 M 166 152 Q 182 144 198 154" fill="none" {st(8, "#f2f2f2")}/>')
    # big smile, moustache, nose
    b.append(outlined("M 118 232 Q 150 272 182 232 Q 150 244 118 232 Z", "#b83a3a", 5))
    b.append(f'<path d="M 128 240 Q 150 262 172 240 Q 150 256 128 240 Z" fill="#ff8f8f"/>')
    b.append(outlined("M 150 214 C 132 200 104 206 100 226 C 112 222 124 230 150 224 C 176 230 188 222 200 226 "
                      "C 196 206 168 200 150 214 Z", "#f7f7f7", 5))
    b.append(f'<ellipse cx="{cx}" cy="204" rx="17" ry="14" fill="#ffb488" {st(5)}/>')
    b.append(highlight_ellipse(144, 199, 6, 4, 0.6))
    # straw hat
    b.append(outlined("M 36 118 C 60 92 240 92 264 118 C 270 134 236 140 150 140 C 64 140 30 134 36 118 Z", "#f6cf62", 6))
    b.append(outlined("M 88 118 C 84 70 100 34 150 32 C 200 34 216 70 212 118 C 180 126 120 126 88 118 Z", "#f6cf62", 6))
    b.append(outlined("M 90 100 C 120 110 180 110 210 100 L 211 118 C 180 127 120 127 89 118 Z", RED, 4))
    for x in (110, 132, 160, 186):
        b.append(f'<path d="M {x} 52 L {x + 4} 96" {st(3, "#d9a93a")}/>')
    b.append(f'<path d="M 56 122 Q 150 112 244 122" fill="none" {st(3, "#d9a93a")}/>')
    b.append(outlined("M 196 104 C 206 86 224 88 226 100 C 226 112 210 114 196 104 Z", YELLOW, 3))
    return "".join(b)


def farmer_body(w, h, waving=True):
    """Old MacDonald from the knees up: straw hat, kind face, white moustache, checked shirt, overalls."""
    cx = w / 2
    b = []
    # torso: checked shirt
    b.append(outlined(f"M 46 {h} C 40 360 52 300 96 278 L 204 278 C 248 300 262 360 254 {h} Z", RED, 6))
    torso = f"M 46 {h} C 40 360 52 300 96 278 L 204 278 C 248 300 262 360 254 {h} Z"
    b.append(f'<clipPath id="shirt"><path d="{torso}"/></clipPath><g clip-path="url(#shirt)">')
    for x in range(60, 250, 26):
        b.append(f'<path d="M {x} 280 L {x} {h}" stroke="{RED_DARK}" stroke-width="7" opacity="0.6"/>')
    for y in range(292, h, 26):
        b.append(f'<path d="M 46 {y} L 254 {y}" stroke="{RED_DARK}" stroke-width="7" opacity="0.6"/>')
    b.append('</g>')
    b.append(f'<path d="M 46 {h} C 40 360 52 300 96 278 L 204 278 C 248 300 262 360 254 {h}" fill="none" {st(6)}/>')
    # overalls
    b.append(outlined(f"M 88 {h} L 92 340 L 208 340 L 212 {h} Z", BLUE, 6))
    b.append(outlined("M 92 344 L 96 282 L 118 280 L 116 344 Z", BLUE, 5))
    b.append(outlined("M 208 344 L 204 282 L 182 280 L 184 344 Z", BLUE, 5))
    b.append(f'<circle cx="108" cy="336" r="9" fill="{YELLOW}" {st(4)}/><circle cx="192" cy="336" r="9" fill="{YELLOW}" {st(4)}/>')
    b.append(outlined("M 124 366 L 176 366 L 172 400 L 128 400 Z", BLUE_DARK, 4))
    # other arm resting, hand on hip-ish
    b.append(outlined("M 238 300 C 270 330 276 370 262 405 L 236 398 C 244 372 238 346 224 326 Z", "#e8453c", 6))
    b.append(f'<circle cx="248" cy="404" r="20" fill="{SKIN}" {st(6)}/>')
    # neck and head
    b.append(outlined("M 126 262 L 174 262 L 178 292 L 150 306 L 122 292 Z", SKIN_DARK, 5))
    b.append(farmer_head())
    if waving:
        arm = "M 98 300 C 62 286 40 250 36 206"
        b.append(f'<path d="{arm}" fill="none" {st(46)}/><path d="{arm}" fill="none" {st(32, "#e8453c")}/>')
        b.append(f'<path d="M 16 214 L 56 206" {st(6)}/>')
        b.append(outlined("M 14 186 C 4 160 12 130 26 130 C 28 112 44 108 50 122 C 60 112 74 120 70 140 "
                          "C 80 138 86 150 76 166 C 72 190 58 204 38 204 C 26 204 18 198 14 186 Z", SKIN, 6))
        b.append(outlined("M 70 170 C 84 160 96 166 92 176 C 88 186 76 190 66 186 Z", SKIN, 5))
        b.append(f'<path d="M 30 134 L 34 160 M 48 124 L 48 158 M 64 136 L 60 162" {st(4, SKIN_DARK)}/>')
    return "".join(b)


@art("gfx/SceneMenu/Character.png", 360, 420)
def character(w, h):
    # the farmer stands right of centre so the game button beside him leaves his face clear
    from opening import chick
    # Semba the chick rides on the farmer's hat
    semba = f'<g transform="translate(238,18) scale(0.36) rotate(8,110,168)">{chick(220, 300, 1)}</g>'
    return f'<g transform="translate(60,0)">{farmer_body(300, h)}</g>' + semba


@art("gfx/SceneMenu/ButtonSong1.png", 180, 180)
def button_song(w, h):
    return round_button(w, PINK, PINK_DARK, icons.notes(w * 0.25, w * 0.03))


@art("gfx/SceneMenu/ButtonGame1.png", 180, 180)
def button_game(w, h):
    return round_button(w, PURPLE, PURPLE_DARK, icons.gamepad(w * 0.24, w * 0.03))


@art("gfx/SceneMenu/ButtonSetting.png", 110, 110)
def button_setting(w, h):
    return round_button(w, "#2ec4b6", "#1f968a", icons.gear(w * 0.28, w * 0.04, hole="#2ec4b6"))
