"""Renders every SVG under assets/art/ with rsvg-convert into OUT/<built path>.png, then composes
screen mock-ups from the layouts the screens use (design area 1024 x 768, y up, positions are centres)
so the art can be judged in place: menu (1024 and 1664 wide), splash end frame, opening end frames
(both poses), and the game chooser and dialogs built from the shared pictures.

Usage: python3 assets/art/_authoring/mockups.py [OUT]        (default /tmp/semba-art)
A contact sheet of the rendered tree: tools/contact-sheet OUT OUT/sheet.png gfx gfx/SceneMenu ...
"""
import base64
import os
import struct
import subprocess
import sys

ART = os.path.normpath(os.path.join(os.path.dirname(__file__), ".."))


def render_all(out):
    for root, dirs, files in os.walk(ART):
        dirs[:] = [d for d in dirs if not d.startswith("_")]
        for f in files:
            if f.endswith(".svg"):
                src = os.path.join(root, f)
                dst = os.path.join(out, os.path.relpath(src, ART)[:-4] + ".png")
                os.makedirs(os.path.dirname(dst), exist_ok=True)
                subprocess.run(["rsvg-convert", src, "-o", dst], check=True)


def png_size(p):
    with open(p, "rb") as f:
        return struct.unpack(">II", f.read(24)[16:24])


def compose(tree, out_png, width, items, bg="#000"):
    """items: (path, cx, cy_up[, scale[, crop (x, y, w, h)]]); later items are drawn on top."""
    s = [f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
         f'width="{width}" height="768"><rect width="{width}" height="768" fill="{bg}"/>']
    for it in items:
        p, cx, cy = it[:3]
        sc = it[3] if len(it) > 3 else 1.0
        f = os.path.join(tree, p)
        w, h = png_size(f)
        data = base64.b64encode(open(f, "rb").read()).decode()
        if len(it) > 4:
            fx, fy, fw, fh = it[4]
            s.append(f'<svg x="{cx - fw / 2}" y="{768 - cy - fh / 2}" width="{fw}" height="{fh}" '
                     f'viewBox="{fx} {fy} {fw} {fh}"><image width="{w}" height="{h}" '
                     f'xlink:href="data:image/png;base64,{data}"/></svg>')
            continue
        w, h = w * sc, h * sc
        s.append(f'<image x="{cx - w / 2}" y="{768 - cy - h / 2}" width="{w}" height="{h}" '
                 f'xlink:href="data:image/png;base64,{data}"/>')
    s.append("</svg>")
    svg = out_png[:-4] + ".svg"
    with open(svg, "w") as fh:
        fh.write("".join(s))
    subprocess.run(["rsvg-convert", svg, "-o", out_png], check=True)
    os.remove(svg)


def size_of(tree, p):
    return png_size(os.path.join(tree, p))


def compose_nodes(tree, out_png, width, items, bg="#000"):
    """items: (path, (x, y_up), (ax, ay), rotation, (sx, sy)[, opacity]) placed like the engine's nodes."""
    s = [f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
         f'width="{width}" height="768"><rect width="{width}" height="768" fill="{bg}"/>']
    for p, (x, y), (ax, ay), rot, (sx, sy), *rest in items:
        f = os.path.join(tree, p)
        w, h = png_size(f)
        data = base64.b64encode(open(f, "rb").read()).decode()
        op = rest[0] if rest else 1
        s.append(f'<g transform="translate({x},{768 - y}) rotate({rot}) scale({sx},{sy})" opacity="{op}">'
                 f'<image x="{-ax * w}" y="{-(1 - ay) * h}" width="{w}" height="{h}" '
                 f'xlink:href="data:image/png;base64,{data}"/></g>')
    s.append("</svg>")
    svg = out_png[:-4] + ".svg"
    with open(svg, "w") as fh:
        fh.write("".join(s))
    subprocess.run(["rsvg-convert", svg, "-o", out_png], check=True)
    os.remove(svg)


# Dance poses to check the joints: node picture -> (turn, (dx, dy)) added to the start state.
SONG_POSES = {
    "rest": {},
    "swing": {"Scene1KakekTanganKanan": (15, (0, 0)), "Scene1KakekTanganKiri": (20, (0, 0)),
              "Scene1KakekKepala": (-10, (0, 0)), "Scene1Sapi2Kepala": (7, (0, 0)), "Scene1Sapi3Kepala": (-10, (0, 0)),
              "Scene2KakekKepala": (-10, (0, 0)), "Scene2KakekTanganKanan": (-10, (0, 0)),
              "Scene2KakekTanganKiri": (10, (0, 0)), "Scene2AyamKepala": (7, (0, -7)),
              "Scene2BabiLumpurKepala": (-10, (0, 0)), "Scene2BabiLumpurEkor": (15, (0, 0)),
              "Scene2BabiMakanKepala": (10, (0, 0)), "Scene2BabiPopKepala1": (8, (0, 0)), "Scene2BabiPopKepala2": (-8, (0, 0))},
    "other": {"Scene1KakekTanganKanan": (-5, (0, 0)), "Scene1KakekTanganKiri": (5, (0, 0)),
              "Scene1KakekKepala": (10, (0, 0)), "Scene1Sapi2Kepala": (-7, (0, 0)), "Scene1Sapi3Kepala": (10, (0, 0)),
              "Scene2KakekKepala": (10, (0, 0)), "Scene2KakekTanganKanan": (5, (0, 0)),
              "Scene2KakekTanganKiri": (-5, (0, 0)), "Scene2BabiLumpurKepala": (6, (0, 0)),
              "Scene2BabiLumpurEkor": (-15, (0, 0)), "Scene2BabiMakanKepala": (-10, (0, 0))},
}


def song_mockups(out, mk):
    """Both farm scenes at 1024 and 1664 wide, in the start state and in two dance poses, with the
    lyric strip of one line half wiped, the title sweep, and the end card."""
    import songrig
    D = songrig.DIR
    lyric = {1: ("Scene1LirikA3", "Scene1LirikB3"), 2: ("Scene2LirikA7", "Scene2LirikB7")}
    for scene in (1, 2):
        for width in (1024, 1664):
            m = (width - 1024) / 2
            for pose, moves in SONG_POSES.items():
                if width == 1664 and pose != "rest":
                    continue
                items = []
                for name, pos, anchor, rot, scale, sc in songrig.NODES:
                    if sc not in (0, scene):
                        continue
                    p = D + name + ".png"
                    if not os.path.exists(os.path.join(out, p)):
                        continue
                    if pos is None:
                        pos = (512, size_of(out, p)[1] / 2)
                    x, y = pos
                    r, (dx, dy) = moves.get(name, (0, (0, 0)))
                    items.append((p, (x + dx + m, y + dy), anchor, rot + r, scale))
                a, b = lyric[scene]
                pa, pb = D + a + ".png", D + b + ".png"
                if os.path.exists(os.path.join(out, pa)):
                    items.append((pa, (512 + m, 705), (0.5, 0.5), 0, (1, 1)))
                items.append(("gfx/ButtonHome1.png", (70, 700), (0.5, 0.5), 0, (1, 1)))  # at the left edge
                tmp = f"{mk}/song{scene}_{width}_{pose}.png"
                compose_nodes(out, tmp, width, items)
                if os.path.exists(os.path.join(out, pb)):
                    wipe_half(out, tmp, pb, m)
    # the peeking cows at their furthest in, over scene 1
    items = [(D + "Safi2.png", (80, 100), (0.5, 0.5), 30, (-1, 1)), (D + "Safi2.png", (944, 100), (0.5, 0.5), -30, (1, 1)),
             (D + "Safi2.png", (262, 700), (0.5, 0.5), 0, (1, -1)), (D + "Safi2.png", (762, 700), (0.5, 0.5), 0, (-1, -1))]
    base = f"{mk}/song1_1024_rest.png"
    compose_nodes(out, f"{mk}/song1_peeking.png", 1024, [("mockups/song1_1024_rest.png", (512, 384), (0.5, 0.5), 0, (1, 1))] + items) \
        if os.path.exists(base) and os.path.exists(os.path.join(out, D + "Safi2.png")) else None
    if os.path.exists(os.path.join(out, "mockups/song2_1024_rest.png")):
        compose_nodes(out, f"{mk}/song_endcard.png", 1024, [
            ("mockups/song2_1024_rest.png", (512, 384), (0.5, 0.5), 0, (1, 1)),
            ("gfx/DialogResults/Glow1.png", (512, 384), (0.5, 0.5), 0, (1.3, 1.3)),
            ("gfx/DialogResults/Glow2.png", (512, 384), (0.5, 0.5), 0, (1.3, 1.3)),
            ("gfx/Box.png", (512, 384), (0.5, 0.5), 0, (0.75, 0.75)), ("gfx/Title.png", (512, 464), (0.5, 0.5), 0, (0.75, 0.75)),
            ("gfx/ButtonHome1.png", (342, 275), (0.5, 0.5), 0, (1, 1)), ("gfx/ButtonReplay1.png", (512, 275), (0.5, 0.5), 0, (1, 1)),
            ("gfx/ButtonNyanyi1.png", (682, 275), (0.5, 0.5), 0, (1, 1))])
        compose_nodes(out, f"{mk}/song_title.png", 1024, [
            ("mockups/song1_1024_rest.png", (512, 384), (0.5, 0.5), 0, (1, 1)),
            ("gfx/TextLagu8.png", (512, 660), (0.5, 0.5), 0, (1, 1))])


def wipe_half(out, png, bar, m):
    """Redraws the coloured strip over the plain one only on its left half, as the wipe shows it mid-line."""
    w, h = size_of(out, bar)
    data = base64.b64encode(open(os.path.join(out, bar), "rb").read()).decode()
    base = base64.b64encode(open(png, "rb").read()).decode()
    W, _ = png_size(png)
    x0, y0 = 512 + m - w / 2, 768 - 705 - h / 2
    s = (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="{W}" height="768">'
         f'<image width="{W}" height="768" xlink:href="data:image/png;base64,{base}"/>'
         f'<clipPath id="c"><rect x="{x0 - 1}" y="{y0}" width="{w / 2 + 1}" height="{h}"/></clipPath>'
         f'<image clip-path="url(#c)" x="{x0}" y="{y0}" width="{w}" height="{h}" xlink:href="data:image/png;base64,{data}"/></svg>')
    svg = png[:-4] + ".svg"
    with open(svg, "w") as fh:
        fh.write(s)
    subprocess.run(["rsvg-convert", svg, "-o", png], check=True)
    os.remove(svg)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "/tmp/semba-art"
    render_all(out)
    mk = os.path.join(out, "mockups")
    os.makedirs(mk, exist_ok=True)
    M = "gfx/SceneMenu/"
    for m, width in ((0, 1024), (320, 1664)):
        ch = size_of(out, M + "Character.png")[1]
        compose(out, f"{mk}/menu_{width}.png", width, [
            (M + "BackgroundMenu.png", 512 + m, 384),
            (M + "Character.png", 730 + m, -18 + ch / 2),     # after rising 200 from the bottom edge
            ("gfx/Title.png", 512 + m, 573),                  # after its first move
            (M + "ButtonSetting.png", 950 + 2 * m, 65),
            (M + "ButtonSong1.png", 412 + m, 130),
            (M + "ButtonGame1.png", 612 + m, 130)])
    cx = 512
    items = [("splash/hd_gfx/LogoLumo.png", cx - 325, 384), ("splash/hd_gfx/GarisLumo.png", cx - 165, 384, 1.2),
             ("splash/hd_gfx/TextLumo.png", cx + 5, 384), ("splash/hd_gfx/TextStudio.png", cx + 305, 384)]
    for p, x, bottom in (("splash/hd_gfx/TextWeb.png", cx + 160, 324), ("splash/hd_gfx/TextSlogan.png", cx + 165, 294)):
        items.append((p, x, bottom + size_of(out, p)[1] / 2))
    items += [("splash/hd_gfx/LoadingBarPanel.png", 512, 180), ("splash/hd_gfx/LoadingBar.png", 512, 180)]
    compose(out, f"{mk}/splash.png", 1024, items, bg="#fff")
    O = "gfx/SceneOpening/"
    for pose in (1, 2):
        lw, lh = size_of(out, O + "NyanyiTanganKiri.png")
        items = [(O + "Background1.png", 512, 384), (O + "Background2.png", 512, 143)]
        for i, (x, y) in enumerate(((216, 667), (738, 667), (105, 411), (922, 448))):
            items.append((O + "Awan.png", x, y, 1.0, (0, 76 * (i % 2), 137, 75)))
        items += [(O + f"Semba{pose}.png", 148, 195), (O + "SembaKakiKanan.png", 194, 101),
                  (O + "SembaKakiKiri.png", 107, 98), (O + "NyanyiTanganKanan.png", 726, 163),
                  (O + "NyanyiTanganKiri.png", 892 + lw / 2, 155 + lh / 2), (O + f"Nyanyi{pose}.png", 833, 185),
                  (O + "GlowSemba.png", 512, 420), (O + "HurufS.png", 292, 449), (O + "HurufE.png", 411, 435),
                  (O + "HurufB.png", 609, 437), (O + "HurufA2.png", 730, 457), (O + "HurufM.png", 506, 459),
                  (O + "TM.png", 747, 552), (O + "Label.png", 512, 328)]
        compose(out, f"{mk}/opening_pose{pose}.png", 1024, items)
    compose(out, f"{mk}/chooser.png", 1024, [("gfx/Background.png", 512, 384), ("gfx/Box.png", 512, 384),
                                             ("gfx/ButtonClose1.png", 891, 633)] +
            [(M + "ButtonGame1.png", x, y, 170 / 180) for x in (300, 512, 724) for y in (490, 260)])
    compose(out, f"{mk}/exit_dialog.png", 1024, [(M + "BackgroundMenu.png", 512, 384), ("gfx/Box.png", 512, 384),
                                                 ("gfx/Title.png", 512, 410), ("gfx/ButtonClose1.png", 891, 633),
                                                 ("gfx/ButtonOk1.png", 416, 206), ("gfx/ButtonHome1.png", 610, 206)])
    compose(out, f"{mk}/panel.png", 1024, [(M + "BackgroundMenu.png", 512, 384), ("gfx/PanelDialog.png", 512, 383),
                                           ("gfx/ButtonClose1.png", 897, 584), ("gfx/TextSavedPicture.png", 512, 470),
                                           ("gfx/ButtonReplay1.png", 400, 330), ("gfx/ButtonBack1.png", 512, 330),
                                           ("gfx/ButtonHome1.png", 624, 330)])
    sys.path.insert(0, os.path.dirname(__file__))
    song_mockups(out, mk)
    print(f"rendered tree and mock-ups in {out} (mock-ups in {mk})")


if __name__ == "__main__":
    main()
