"""Cuts the window's faces for the browser build: one WOFF2 for each style of the layout's fonts
that shows text, holding just the characters shown in that style.

    cut-fonts.py OUT_DIR LAYOUT GRADES FONT...

LAYOUT is the layout table (window/layout.cpp): its fonts (`constexpr TFont name{colour, height,
bold, italic};`) and its rows, each with its caption and font; the row that shows the grade takes
the grade texts, the strings GRADES (quiz/board.cpp) returns. FONT are the four styles of the
face, told apart by the end of their names (-Bold, -Oblique, -BoldOblique, none).

Each style comes out as OUT_DIR/<face>.woff2, with OUT_DIR/faces.json listing them as {"file",
"bold", "italic"}. Kerning goes, as the desktop does without it; the outlines, their advances,
names and vertical metrics stay, so that each text is laid out as with the whole face.
"""

import json
import os
import re
import sys

from fontTools import subset

FONT = re.compile(r"constexpr TFont (\w+)\{\s*\w+,\s*(\d+),\s*(true|false),\s*(true|false)\s*\};")
ROW = re.compile(r'\{"\w+", &TForm1::\w+, -?\d+, -?\d+, \d+, \d+, (nullptr|"(?:[^"\\\n]|\\.)*"), (\w+),[^\n]*')
RETURNED = re.compile(r'return "((?:[^"\\\n]|\\.)*)";')


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def styles_with_text(layout, grades):
    """{(bold, italic): the characters shown in that style}."""
    fonts = {name: (int(height), bold == "true", italic == "true") for name, height, bold, italic in FONT.findall(layout)}
    grade_texts = "".join(RETURNED.findall(grades))
    shown = {}
    for match in ROW.finditer(layout):
        caption, font = match.groups()
        if caption == "nullptr":
            continue
        text = caption[1:-1] + (grade_texts if "Shows::Grade" in match.group(0) else "")
        if text:
            shown.setdefault(fonts[font][1:], set()).update(text)
    if not shown:
        raise SystemExit("no font of the layout shows any text: has the layout table changed its form?")
    return shown


def style_of(path):
    stem = os.path.splitext(os.path.basename(path))[0]
    return stem, ("Bold" in stem.split("-")[-1], "Oblique" in stem.split("-")[-1])


def main():
    if len(sys.argv) < 5:
        raise SystemExit(__doc__)
    out, layout, grades, faces = sys.argv[1], read(sys.argv[2]), read(sys.argv[3]), sys.argv[4:]
    by_style = {}
    for path in faces:
        stem, style = style_of(path)
        by_style[style] = (stem, path)
    options = subset.Options()
    options.flavor = "woff2"
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    # The hinting instructions stay: Chromium and Firefox, with light hinting as on the desktop, do
    # not read them, but WebKitGTK hints fully, and without them FreeType's autohinter widens the
    # bold advances (a 16 px sentence 4 px wider than on the desktop; with them, within a pixel).
    options.hinting = True
    options.layout_features = []
    options.drop_tables += ["FFTM", "DSIG", "GPOS", "GSUB", "GDEF", "kern"]
    os.makedirs(out, exist_ok=True)
    listed = []
    for (bold, italic), chars in sorted(styles_with_text(layout, grades).items()):
        stem, path = by_style[(bold, italic)]
        font = subset.load_font(path, options)
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=sorted({ord(c) for c in chars} | {ord(" ")}))
        subsetter.subset(font)
        name = f"{stem}.woff2"
        subset.save_font(font, os.path.join(out, name), options)
        listed.append({"file": name, "bold": bold, "italic": italic})
    with open(os.path.join(out, "faces.json"), "w", encoding="utf-8") as f:
        json.dump(listed, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
