"""Cuts the window's faces down to the characters of its texts, as WOFF2, for the browser build.

    cut-fonts.py OUT_DIR FONT... --texts SOURCE...

Every character of every string literal in the SOURCE files (the layout table and the grade texts)
is kept, with the glyph for a missing character; the rest of each face goes. Each FONT.ttf becomes
OUT_DIR/FONT.woff2. The faces keep their names and metrics, so that each text is laid out as with
the whole face.
"""

import os
import re
import sys

from fontTools import subset

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def characters(sources):
    chars = {" "}
    for path in sources:
        with open(path, encoding="utf-8") as f:
            for literal in LITERAL.findall(f.read()):
                chars.update(literal)
    return chars


def main():
    args = sys.argv[1:]
    if "--texts" not in args or len(args) < 4:
        raise SystemExit(__doc__)
    at = args.index("--texts")
    out, fonts, sources = args[0], args[1:at], args[at + 1:]
    unicodes = sorted(ord(c) for c in characters(sources))
    options = subset.Options()
    options.flavor = "woff2"
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    # A browser draws the faces with FreeType's light hinting, which reads no hinting instructions
    # of the face, as the desktop's does: they would only add to the download.
    options.hinting = False
    options.drop_tables += ["FFTM", "DSIG"]  # FontForge's timestamps and a signature nothing checks
    os.makedirs(out, exist_ok=True)
    for path in fonts:
        font = subset.load_font(path, options)
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=unicodes)
        subsetter.subset(font)
        name = os.path.splitext(os.path.basename(path))[0] + ".woff2"
        subset.save_font(font, os.path.join(out, name), options)


if __name__ == "__main__":
    main()
