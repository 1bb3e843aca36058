"""Checks that the window's texts on the screen are DejaVu Sans Condensed at the layout's sizes,
and that an answer button with the keyboard's focus shows its whole caption and the focus.

The expectation is drawn here, independently of the program and of Qt: FreeType, through Pillow,
draws each text from the font files of fonts-dejavu-extra at the layout's pixel size and style;
the texts, their places, sizes, styles and colours come from exercise.py.
The ink on the screen (the pixels of the text's colour) must have the expected width and height,
give or take what another renderer's hinting makes of them, and the expected shape: nearly every
ink pixel of either must lie within a pixel of the other's ink. A caption cut off by its button
is compared by width alone, and must be nearer the expected width than DejaVu Sans's.
Another face, size or style, or a fallback face's glyphs, fails; for each text of three or more
characters the check is also shown to reject the wider DejaVu Sans.

A focused answer button is compared with its caption drawn here centred on the button: every
pixel the drawn caption covers fully must show the caption's colour, with the focus and without.
"""

import math
import os

from PIL import Image, ImageDraw, ImageFont

from exercise import (ANSWER_FONT, CAPTIONS, COMMAND_FONTS, EXIT, EXIT_BUTTON, GRADE_AT, GRADE_FONT, OK, OK_BUTTON,
                      QUESTIONS, REVIEW, REVIEW_BUTTON, TEXT_COLOURS, button_rect, gap_rect,
                      labels_at_start, mark_rect)
from xsession import Failure

FONT_DIR = "/usr/share/fonts/truetype/dejavu"
FACES = {
    (False, False): "DejaVuSansCondensed.ttf",
    (True, False): "DejaVuSansCondensed-Bold.ttf",
    (False, True): "DejaVuSansCondensed-Oblique.ttf",
    (True, True): "DejaVuSansCondensed-BoldOblique.ttf",
}
# The same texts in the wider DejaVu Sans must not pass: that shows the check tells faces apart.
OTHER_FACES = {
    (False, False): "DejaVuSans.ttf",
    (True, False): "DejaVuSans-Bold.ttf",
    (False, True): "DejaVuSans-Oblique.ttf",
    (True, True): "DejaVuSans-BoldOblique.ttf",
}

MIN_COVERAGE = 0.93    # of either ink's pixels, the share within a pixel of the other's ink


def width_tolerance(width):
    """Rounded advances add up along a line: two pixels, and one more for every 40."""
    return 2 + width // 40


ROW_END = 723  # the last column a text at the end of its row may reach, inside the window's border


def row_starts(top):
    """Where the controls on a row begin: its labels, its gap and its marks."""
    starts = [left for _, (left, label_top), _ in labels_at_start() if label_top == top]
    return starts + [x for q in QUESTIONS for x, y, _, _ in (gap_rect(q), mark_rect(q)) if y == top]


def right_end(left, top):
    """The right end of the area a label may draw into: as far as the next control on its row."""
    return min((x for x in row_starts(top) if x > left), default=ROW_END + 1) - 1


# The labels that hold text at start, with the right ends of their areas; the answer buttons (their
# captions are taller than the buttons and cut off, so only their widths are compared); the
# commands, whose captions show in the button-text colour.
LABELS = [(left, top, text, font, right_end(left, top)) for text, (left, top), font in labels_at_start()]
ANSWERS = [(button_rect(b), caption) for b, caption in enumerate(CAPTIONS, 1)]
COMMANDS = [(EXIT_BUTTON, EXIT), (OK_BUTTON, OK)]
REVIEW_COMMAND = (REVIEW_BUTTON, REVIEW)
GRADE = (GRADE_AT, GRADE_FONT, right_end(*GRADE_AT))


def is_ink(colour, p):
    r, g, b = p
    if colour == "blue":
        return b >= 128 and r < 64 and g < 64
    if colour == "red":
        return r >= 128 and g < 64 and b < 64
    if colour == "green":
        return g - max(r, b) >= 48
    return max(p) <= 110  # dark text on a light face


def screen_mask(shot, rect, colour):
    x0, y0, w, h = rect
    return {(x - x0, y - y0) for (x, y), p in shot.pixels(rect) if is_ink(colour, p)}


def drawn_line(text, font, faces=FACES):
    """The text as FreeType draws it, each pixel's coverage (1 to 255) by its place from the top
    left of the text's line; the line's advance width and height (ascent and descent)."""
    drawing = ImageFont.truetype(os.path.join(FONT_DIR, faces[(font.bold, font.italic)]), font.size)
    ascent, descent = drawing.getmetrics()
    left, top, right, bottom = drawing.getbbox(text)
    image = Image.new("L", (right - left + 8, bottom - top + 8), 0)
    ImageDraw.Draw(image).text((4 - left, 4 - top), text, font=drawing, fill=255)
    width, height = image.size
    pixels = image.load()
    coverage = {(x + left - 4, y + top - 4): pixels[x, y] for y in range(height) for x in range(width) if pixels[x, y]}
    return coverage, drawing.getlength(text), ascent + descent


def drawn_mask(text, font, faces=FACES):
    return {p for p, v in drawn_line(text, font, faces)[0].items() if v >= 128}


def box(mask):
    xs, ys = [x for x, _ in mask], [y for _, y in mask]
    return min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1


def normalised(mask):
    x0, y0, _, _ = box(mask)
    return {(x - x0, y - y0) for x, y in mask}


def coverage(a, b, dx, dy):
    """The share of a's pixels, moved by (dx, dy), that lie within a pixel of one of b's."""
    return sum(1 for x, y in a if any((x + dx + i, y + dy + j) in b for i in (-1, 0, 1) for j in (-1, 0, 1))) / len(a)


def compare(seen, expected, shape=True):
    """What differs between the ink on the screen and the expected ink, or None."""
    if not seen:
        return "no ink"
    (_, _, sw, sh), (_, _, ew, eh) = box(seen), box(expected)
    if abs(sw - ew) > width_tolerance(ew):
        return f"ink {sw} px wide, not {ew}"
    if not shape:
        return None
    if abs(sh - eh) > 1:
        return f"ink {sh} px high, not {eh}"
    a, b = normalised(seen), normalised(expected)
    # The two inks' boxes may be a pixel apart where hinting rounds an edge the other way.
    best = max(min(coverage(a, b, dx, dy), coverage(b, a, -dx, -dy)) for dx in (-1, 0, 1) for dy in (-1, 0, 1))
    if best < MIN_COVERAGE:
        return f"glyph shapes differ: {best:.2f} of the ink within a pixel of the other's, not {MIN_COVERAGE}"
    return None


def check_text(shot, what, rect, text, font, shape=True):
    seen = screen_mask(shot, rect, font.colour)
    expected = drawn_mask(text, font)
    other = drawn_mask(text, font, OTHER_FACES)
    problem = compare(seen, expected, shape)
    if not problem and not shape and abs(box(seen)[2] - box(other)[2]) <= abs(box(seen)[2] - box(expected)[2]):
        problem = f"ink {box(seen)[2]} px wide, nearer DejaVu Sans's {box(other)[2]} than {box(expected)[2]}"
    if problem:
        raise Failure(f"{what} {text!r} at {rect}: {problem}")
    # The same comparison must reject the neighbouring face, else it proves nothing for this text.
    if shape and len(text) >= 3 and not compare(other, expected, shape):
        raise Failure(f"the check cannot tell DejaVu Sans from DejaVu Sans Condensed for {text!r}")


def label_rect(left, top, right_end):
    return (left - 2, top - 4, right_end - left + 3, 28)


def inner(rect, inset=3):
    x, y, w, h = rect
    return (x + inset, y + inset, w - 2 * inset, h - 2 * inset)


def check_start(shot):
    """Every text of the window at start; how many were checked."""
    for left, top, text, font, end in LABELS:
        check_text(shot, "label", label_rect(left, top, end), text, font)
    for rect, caption in ANSWERS:
        check_text(shot, "answer button", inner(rect, 1), caption, ANSWER_FONT, shape=False)
    for rect, caption in COMMANDS:
        check_text(shot, "command", inner(rect), caption, COMMAND_FONTS[caption])
    return len(LABELS) + len(ANSWERS) + len(COMMANDS)


def check_graded(shot, grade):
    """The grade and the review command after the first grading; how many were checked."""
    (left, top), font, end = GRADE
    check_text(shot, "grade", label_rect(left, top, end), grade, font)
    rect, caption = REVIEW_COMMAND
    check_text(shot, "command", inner(rect), caption, COMMAND_FONTS[caption])
    return 2


# The focus shows on a side where at least this share of the button's two outermost rows or
# columns there differ from the unfocused button.
FOCUS_SHARE = 0.5


def focused_caption(focused, unfocused, button):
    """Whether the answer button's caption shows whole with the keyboard's focus on the button, and
    the focus with it; focused and unfocused are pictures of the client area with the focus on the
    button and elsewhere.

    The caption is drawn here centred on the button, its line's middle on the button's middle; a
    renderer may round that half pixel either way, and the unfocused button tells which. Every
    pixel inside the button that the drawn caption covers fully must be of the caption's colour in
    both pictures, and on each of the four sides the button's border must differ between them.
    Returns what was measured, for the log, and what did not hold."""
    x0, y0, w, h = rect = button_rect(button)
    colour = TEXT_COLOURS[ANSWER_FONT.colour]
    coverage, advance, line = drawn_line(CAPTIONS[button - 1], ANSWER_FONT)
    full = [p for p, v in coverage.items() if v == 255]

    def placed(dx, dy):
        return [(x + dx, y + dy) for x, y in full if 0 <= x + dx < w and 0 <= y + dy < h]

    def lost(shot, pixels):
        return [(x, y) for x, y in pixels if shot.pixel(x0 + x, y0 + y) != colour]

    cx, cy = (w - advance) / 2, (h - line) / 2
    places = [placed(dx, dy) for dx in sorted({math.floor(cx), math.ceil(cx)})
              for dy in sorted({math.floor(cy), math.ceil(cy)})]
    inked = min(places, key=lambda pixels: len(lost(unfocused, pixels)) / max(len(pixels), 1))
    measured = {"fully inked": len(inked)}
    problems = []
    if len(inked) <= 20:
        problems.append(f"only {len(inked)} pixels of full ink in the drawn caption")
    for state, shot in (("unfocused", unfocused), ("focused", focused)):
        gone = lost(shot, inked)
        measured[f"lost {state}"] = len(gone)
        measured[f"{ANSWER_FONT.colour} {state}"] = shot.count(rect, lambda p: p == colour)
        if gone:
            rows = sorted({y for _, y in gone})
            problems.append(f"{len(gone)} of the caption's {len(inked)} fully inked pixels are not "
                            f"{ANSWER_FONT.colour} {colour} {state} (in the button's rows {rows})")
    sides = {"top": (0, 0, w, 2), "bottom": (0, h - 2, w, 2), "left": (0, 0, 2, h), "right": (w - 2, 0, 2, h)}
    for side, (x, y, bw, bh) in sides.items():
        band = (x0 + x, y0 + y, bw, bh)
        changed = sum(1 for (_, a), (_, b) in zip(focused.pixels(band), unfocused.pixels(band)) if a != b)
        measured[f"{side} changed"] = f"{changed}/{bw * bh}"
        if changed < FOCUS_SHARE * bw * bh:
            problems.append(f"the focus hardly shows on the {side} side: {changed} of {bw * bh} pixels change")
    return measured, problems
