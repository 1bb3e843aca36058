"""Checks that the window's texts on the screen are DejaVu Sans Condensed at the layout's sizes.

The expectation is drawn here, independently of the program and of Qt: FreeType, through Pillow,
draws each text from the font files of fonts-dejavu-extra at the layout's pixel size and style.
The ink on the screen (the pixels of the text's colour) must have the expected width and height,
give or take what another renderer's hinting makes of them, and the expected shape: nearly every
ink pixel of either must lie within a pixel of the other's ink. A caption cut off by its button
is compared by width alone, and must be nearer the expected width than DejaVu Sans's.
Another face, size or style, or a fallback face's glyphs, fails; for each text of three or more
characters the check is also shown to reject the wider DejaVu Sans.
"""

import os

from PIL import Image, ImageDraw, ImageFont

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


BLUE, RED, GREEN, TEXT = "blue", "red", "green", "button text"

# The layout's labels that hold text at start: Left, Top, caption, colour, pixel size, bold, italic;
# the right end of the area each may draw into, as far as the next control on its row.
LABELS = [
    (48, 40, "1", BLUE, 16, True, False, 71), (48, 104, "2", BLUE, 16, True, False, 71),
    (48, 168, "3", BLUE, 16, True, False, 71), (48, 232, "4", BLUE, 16, True, False, 71),
    (48, 296, "5", BLUE, 16, True, False, 71), (48, 360, "6", BLUE, 16, True, False, 71),
    (600, 16, "2 класс.", RED, 16, True, False, 723),
    (72, 40, "Das", BLUE, 16, True, False, 119), (200, 40, "Anna", BLUE, 16, True, False, 343),
    (72, 104, "Das", BLUE, 16, True, False, 119), (200, 104, "Rudi und Otto", BLUE, 16, True, False, 343),
    (152, 168, "das", BLUE, 16, True, False, 191), (192, 168, "Uli?", BLUE, 16, True, False, 343),
    (152, 232, "das Lene und Anton?", BLUE, 16, True, False, 343),
    (152, 296, "das ist nicht Ada.", BLUE, 16, True, False, 343),
    (152, 360, "das ist Hanna.", BLUE, 16, True, False, 343),
]
# The answer buttons (green, 19 px bold, 65 x 17: the caption is taller than the button and cut
# off, so only its width is compared) and the commands (the button-text colour).
ANSWERS = [(72 if i % 2 == 0 else 184, 72 + 64 * (i // 2), caption)
           for i, caption in enumerate(["ist", "sind", "ist", "sind", "ist", "sind", "ist", "sind",
                                        "Ja", "Nein", "Ja", "Nain"])]
COMMANDS = [((632, 392, 75, 25), "выход", 16, False, True), ((328, 392, 75, 25), "OK", 24, True, False)]
REVIEW_COMMAND = ((416, 392, 209, 25), "просмотреть ошибки", 13, True, True)
GRADE = (464, 200, RED, 16, True, True, 723)


def is_ink(colour, p):
    r, g, b = p
    if colour == BLUE:
        return b >= 128 and r < 64 and g < 64
    if colour == RED:
        return r >= 128 and g < 64 and b < 64
    if colour == GREEN:
        return g - max(r, b) >= 48
    return max(p) <= 110  # dark text on a light face


def screen_mask(shot, rect, colour):
    x0, y0, w, h = rect
    return {(x - x0, y - y0) for (x, y), p in shot.pixels(rect) if is_ink(colour, p)}


def drawn_mask(text, size, bold, italic, faces=FACES):
    font = ImageFont.truetype(os.path.join(FONT_DIR, faces[(bold, italic)]), size)
    left, top, right, bottom = font.getbbox(text)
    image = Image.new("L", (right - left + 8, bottom - top + 8), 0)
    ImageDraw.Draw(image).text((4 - left, 4 - top), text, font=font, fill=255)
    width, height = image.size
    pixels = image.load()
    return {(x, y) for y in range(height) for x in range(width) if pixels[x, y] >= 128}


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


def check_text(shot, what, rect, colour, text, size, bold, italic, shape=True):
    seen = screen_mask(shot, rect, colour)
    expected = drawn_mask(text, size, bold, italic)
    other = drawn_mask(text, size, bold, italic, OTHER_FACES)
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
    for left, top, text, colour, size, bold, italic, right_end in LABELS:
        check_text(shot, "label", label_rect(left, top, right_end), colour, text, size, bold, italic)
    for left, top, caption in ANSWERS:
        check_text(shot, "answer button", inner((left, top, 65, 17), 1), GREEN, caption, 19, True, False,
                   shape=False)
    for rect, caption, size, bold, italic in COMMANDS:
        check_text(shot, "command", inner(rect), TEXT, caption, size, bold, italic)
    return len(LABELS) + len(ANSWERS) + len(COMMANDS)


def check_graded(shot, grade):
    """The grade and the review command after the first grading; how many were checked."""
    left, top, colour, size, bold, italic, right_end = GRADE
    check_text(shot, "grade", label_rect(left, top, right_end), colour, grade, size, bold, italic)
    rect, caption, size, bold, italic = REVIEW_COMMAND
    check_text(shot, "command", inner(rect), TEXT, caption, size, bold, italic)
    return 2
