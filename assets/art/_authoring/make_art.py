"""Writes the app's SVG art into assets/art/ (each file's path is its built PNG path with .svg).

Run with: python3 assets/art/_authoring/make_art.py [--sizes] [NAME_FILTER]
With --sizes the SIZE column of assets/manifest is set to the size of every picture written.
The SVG files are the sources the asset pipeline renders; this script is how they were drawn.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from common import *  # noqa: E402,F401,F403

ART = os.path.normpath(os.path.join(os.path.dirname(__file__), ".."))
REGISTRY = []


def art(path, w, h):
    def deco(fn):
        REGISTRY.append((path, w, h, fn))
        return fn
    return deco


def main():
    args = [a for a in sys.argv[1:] if a != "--sizes"]
    flt = args[0] if args else ""
    written = {}
    # One module per screen group; each registers its pictures when imported.
    import shared, menu, splash, opening, songscene1, songscene2, songlyrics  # noqa: F401
    import maze  # noqa: F401
    import puzzle  # noqa: F401
    import daycare  # noqa: F401
    import coloring  # noqa: F401
    import stickers  # noqa: F401
    import parents  # noqa: F401
    import grownups  # noqa: F401
    import games  # noqa: F401
    import promo  # noqa: F401
    for path, w, h, fn in REGISTRY:
        if flt not in path:
            continue
        out = os.path.join(ART, path[:-4] + ".svg")
        os.makedirs(os.path.dirname(out), exist_ok=True)
        res = fn(w, h)
        body, defs = (res if isinstance(res, tuple) else (res, ""))
        with open(out, "w") as f:
            f.write(svg(w, h, body, defs))
        written[path] = f"{w}x{h}"
        print(out)
    if "--sizes" in sys.argv:
        set_manifest_sizes(written)


def set_manifest_sizes(sizes):
    manifest = os.path.join(ART, "..", "manifest")
    lines = open(manifest, encoding="utf-8").read().split("\n")
    for i, line in enumerate(lines):
        f = line.split("\t")
        if len(f) == 4 and f[0] in sizes:
            f[2] = sizes[f[0]]
            lines[i] = "\t".join(f)
    with open(manifest, "w", encoding="utf-8") as fh:
        fh.write("\n".join(lines))


if __name__ == "__main__":
    sys.modules["make_art"] = sys.modules["__main__"]
    main()
