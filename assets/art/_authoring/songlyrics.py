"""The song's lyric strips: one picture per sung line, plain (A: white letters) and coloured (B: every
word its own bright colour), with exactly the same letters and size, so that the coloured one wiped in
from the left lies on the plain one letter for letter. Each strip is as wide as its words, so the wipe
moves across the letters at an even pace from the first letter to the last."""
import re
from common import *  # noqa: F403
from textpath import glyphs
from songrig import single

SIZE = 66          # letter size in px
OUTLINE = 10
SHADOW = 5
HEIGHT = 100
BASELINE = 68
MARGIN = 10        # beyond the outline on both sides
MAX_W = 760        # a centred strip clears the home button at the top left on a 4:3 screen
FONT = "dosis"
WORD_COLOURS = ["#ff9a1f", "#ff5d8f", "#3fbf4f", "#3a9bff", "#9b6bf0", "#ffc81f", "#ef4b3f"]


def verse(animal, sound, article):
    return ["Old MacDonald had a farm", "E-I-E-I-O", f"And on his farm he had a {animal}", "E-I-E-I-O",
            f"With {article} {sound} {sound} here", f"And {article} {sound} {sound} there",
            f"Here {article} {sound}, there {article} {sound}", f"Everywhere {article} {sound} {sound}",
            "Old MacDonald had a farm", "E-I-E-I-O"]


VERSES = {1: verse("cow", "moo", "a"), 2: verse("pig", "oink", "an")}


def letter_colours(text):
    """One colour per drawn letter: a colour per word; in E-I-E-I-O a colour per letter."""
    out, k = [], 0
    for word in text.split(" "):
        parts = re.findall(r"[A-Za-z]+[-,]?|[-,]", word) if "-" in word else [word]
        for p in parts:
            out += [WORD_COLOURS[k % len(WORD_COLOURS)]] * len(p)
            k += 1
    return out


def strip_size(text):
    _, w, _ = glyphs(text, FONT, SIZE)
    scale = min(1.0, (MAX_W - 2 * MARGIN - OUTLINE) / w)
    return int(w * scale + 2 * MARGIN + OUTLINE + 0.999), scale


def strip(text, coloured):
    w, _ = strip_size(text)
    fills = letter_colours(text) if coloured else [WHITE]
    return text_block(text, w / 2, BASELINE, SIZE, fills, OUTLINE, font=FONT, shadow=SHADOW,
                      max_w=MAX_W - 2 * MARGIN - OUTLINE)


for _scene, _lines in VERSES.items():
    for _n, _text in enumerate(_lines, 1):
        _w, _ = strip_size(_text)
        for _kind, _col in (("A", False), ("B", True)):
            single(f"Scene{_scene}Lirik{_kind}{_n}", _w, HEIGHT, lambda w, h, t=_text, c=_col: strip(t, c))
