"""The exercise as it should be, for the end-to-end tests: the window's place, the six questions
with their sentences, answer words, right answers, home places and gaps, the labels' places, the
commands, the texts' fonts and colours, the keyboard order, the grades and the marks. Written out
here by hand, as tests/fuzz/exercise.h is for the window's own tests, not taken from the program,
so that a slip in the program shows up against it.

Buttons are numbered as the window names them: answer buttons 1 to 12 (BitBtn1 ...), questions
1 to 6; question q has button 2q-1 on the left and 2q on the right. Places are (x, y, width,
height) in the client area, the window's own on the screen.
"""

from typing import NamedTuple

# The window, its outer frame (title bar and borders included) on the screen.
TITLE = "LORVANTE"
OUTER = (192, 114, 725, 482)


class Question(NamedTuple):
    before: tuple  # the sentence's words before its gap, as its labels show them
    after: tuple   # and after it
    words: tuple   # the left and the right answer button's word
    right: int     # which of them is right: 0 left, 1 right
    gap: tuple     # where the chosen button goes
    lefts: tuple   # where the labels of before and after begin, in turn, on the sentence's row


QUESTIONS = {
    1: Question(("Das",), ("Anna",), ("ist", "sind"), 0, (120, 40), (72, 200)),
    2: Question(("Das",), ("Rudi und Otto",), ("ist", "sind"), 1, (120, 104), (72, 200)),
    3: Question((), ("das", "Uli?"), ("ist", "sind"), 0, (72, 168), (152, 192)),
    4: Question((), ("das Lene und Anton?",), ("ist", "sind"), 1, (72, 232), (152,)),
    5: Question((), ("das ist nicht Ada.",), ("Ja", "Nein"), 1, (72, 296), (152,)),
    6: Question((), ("das ist Hanna.",), ("Ja", "Nain"), 0, (72, 360), (152,)),
}

BUTTON_SIZE = (65, 17)
MARK_SIZE = (23, 22)

# The captions of answer buttons 1 to 12, in order.
CAPTIONS = [word for q in QUESTIONS.values() for word in q.words]
RIGHT_BUTTONS = {2 * n - 1 + q.right for n, q in QUESTIONS.items()}

# The commands, by their captions, and their places.
EXIT, OK, REVIEW = "выход", "OK", "просмотреть ошибки"
EXIT_BUTTON = (632, 392, 75, 25)
OK_BUTTON = (328, 392, 75, 25)
REVIEW_BUTTON = (416, 392, 209, 25)

# The keyboard order: the answer buttons, then the exit command before OK, then the review.
TAB_ORDER = list(range(1, 13)) + [EXIT, OK, REVIEW]

GRADE_AT = (464, 200)  # the grade's label, whose text grows to the right from here
CLASS_LABEL = "2 класс."
CLASS_LABEL_AT = (600, 16)
NUMBER_LEFT = 48  # the questions' numbers, on their sentences' rows


class Font(NamedTuple):
    """A text's look: its colour as it shows (a name of TEXT_COLOURS, or BUTTON_TEXT), its height
    in pixels, bold, italic."""
    colour: str
    size: int
    bold: bool
    italic: bool


TEXT_COLOURS = {"blue": (0, 0, 255), "red": (255, 0, 0), "green": (0, 128, 0)}
# A command's caption shows in the system's button-text colour, whatever its font's colour.
BUTTON_TEXT = "button text"

SENTENCE_FONT = Font("blue", 16, True, False)  # the questions' numbers and the sentences' words
CLASS_FONT = Font("red", 16, True, False)
GRADE_FONT = Font("red", 16, True, True)
ANSWER_FONT = Font("green", 19, True, False)
COMMAND_FONTS = {
    EXIT: Font(BUTTON_TEXT, 16, False, True),
    OK: Font(BUTTON_TEXT, 24, True, False),
    REVIEW: Font(BUTTON_TEXT, 13, True, True),
}


def row_top(q):
    """The top of question q's sentence row: its labels, its gap and its marks."""
    return 40 + 64 * (q - 1)


def labels_at_start():
    """Every label that shows a text at start, as (text, (left, top), font): the questions'
    numbers, the school year, the sentences' words."""
    labels = [(str(q), (NUMBER_LEFT, row_top(q)), SENTENCE_FONT) for q in QUESTIONS]
    labels.append((CLASS_LABEL, CLASS_LABEL_AT, CLASS_FONT))
    for q, question in QUESTIONS.items():
        texts = question.before + question.after
        labels += [(text, (left, row_top(q)), SENTENCE_FONT) for text, left in zip(texts, question.lefts, strict=True)]
    return labels


LABELS = [text for text, _, _ in labels_at_start()]

# The grade for each count of right answers.
GRADES = {
    6: "ОТЛИЧНО!",
    5: "ХОРОШО!",
    4: "УДОВЛЕТВОРИТЕЛЬНО!",
    3: "УДОВЛЕТВОРИТЕЛЬНО!",
    2: "НЕУДОВЛЕТВОРИТЕЛЬНО!",
    1: "НЕУДОВЛЕТВОРИТЕЛЬНО!",
    0: "НЕУДОВЛЕТВОРИТЕЛЬНО!",
}

# The colours of a mark as it shows: the black tile, the cross's red, the tick's green.
BLACK = (0, 0, 0)
RED = (255, 0, 0)
GREEN = (0, 255, 0)


def question_of(button):
    return (button + 1) // 2


def partner_of(button):
    return button + 1 if button % 2 else button - 1


def button_rect(button):
    """Where an answer button stands at start."""
    q = question_of(button)
    left = 72 if button % 2 else 184
    return (left, 72 + 64 * (q - 1)) + BUTTON_SIZE


def gap_rect(q):
    return QUESTIONS[q].gap + BUTTON_SIZE


def mark_rect(q):
    return (344, row_top(q)) + MARK_SIZE


def sentence_parts(q):
    """The sentence's text before and after its gap."""
    return " ".join(QUESTIONS[q].before), " ".join(QUESTIONS[q].after)


def grade_after(answers):
    """The grade for the answer buttons pressed, one for each question answered."""
    return GRADES[sum(1 for b in answers if b in RIGHT_BUTTONS)]
