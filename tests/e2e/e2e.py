"""The real program under Xvfb and a window manager, driven with xdotool and looked at in screenshots.

    /usr/bin/python3 e2e.py LORVANTE_BINARY CASE [MANAGER]

MANAGER is one of xsession.MANAGERS, openbox where none is given.

CASE is one of:
  all-right   every question answered right, graded, reviewed, closed with "выход"
  mixed       some right, some wrong, one unanswered; graded, reviewed, closed with "выход"
  empty       nothing answered; graded, reviewed, closed with "выход"
  wm-close    one answer, then the window manager's close request (_NET_CLOSE_WINDOW)
  alt-f4      one answer, then the window manager's Alt+F4
  first-key   once the window has the keyboard focus, Space, with nothing clicked first: the first
              answer word ("ist" of question 1) goes into its gap; then "выход"; for a manager that
              gives a new window the focus only where it asks to be activated
              (openbox-focus-new-off)
  no-runtime-dir  all-right, with XDG_RUNTIME_DIR unset
Every case above expects exit status 0 and nothing on standard error.
  no-fonts    started with a font configuration that has no fonts: the window opens all the same,
              one line on standard error names the Debian package with a face, and the window
              manager's close ends it with status 0
  no-display  started with DISPLAY naming a display no server has,
  unset-display   with neither DISPLAY nor WAYLAND_DISPLAY set,
  bad-platform    with QT_QPA_PLATFORM naming no plugin: each one line on standard error that
              says what is wrong, nothing on standard output, exit status 1
"""

import os
import subprocess
import sys

from exercise import (BLACK, CAPTIONS, EXIT_BUTTON, GRADE_AT, GREEN, OK_BUTTON, RED, REVIEW_BUTTON, RIGHT_BUTTONS,
                      button_rect, gap_rect, grade_after, mark_rect, question_of)
from session import DEADLINE, Failure, PrivateSession, check, main_guard, wait_for
from xsession import Program, Session, bounding_box, is_black, is_face, is_red

# The grade's text grows to the right from its label's left: the rows it is drawn in, as far as
# the window's right border.
GRADE_AREA = (GRADE_AT[0], GRADE_AT[1], 723 - GRADE_AT[0], 20)

# The widths of the grades' red ink, in pixels, as drawn in DejaVu Sans Condensed bold italic at
# 16 px (86, 195 and 217 px), give or take a few pixels of another rendering: enough to tell the
# grades the cases reach apart.
GRADE_INK = {
    "ОТЛИЧНО!": (80, 92),
    "УДОВЛЕТВОРИТЕЛЬНО!": (186, 205),
    "НЕУДОВЛЕТВОРИТЕЛЬНО!": (208, 228),
}

# Black points of the client area that no control covers.
EMPTY_POINTS = [(5, 5), (10, 430), (300, 20), (500, 100), (700, 300), (450, 380), (20, 200)]


def face_shows(shot, rect):
    """A button stands exactly on rect: its light face fills a good part of it (its caption and
    focus ring take the rest) and reaches near its left and right edges, and the pixels around it
    are black."""
    x, y, w, h = rect
    if shot.count(rect, is_face) < w * h // 3:
        return False
    for column in (x + 3, x + w - 4):
        if shot.count((column, y, 1, h), is_face) < h // 3:
            return False
    ring = [(x - 1, y - 1, w + 2, 1), (x - 1, y + h, w + 2, 1), (x - 1, y, 1, h), (x + w, y, 1, h)]
    return all(all_black(shot, edge) for edge in ring)


def all_black(shot, rect):
    return shot.count(rect, lambda p: not is_black(p)) == 0


class Board:
    """The window's pixels as they should be after the given answers."""

    def __init__(self, window):
        self.window = window
        self.answers = []

    def shot(self):
        """The client area's pixels at client coordinates."""
        return self.window.client_shot()

    def answered(self, q):
        return next((b for b in self.answers if question_of(b) == q), None)

    def problems(self, shot):
        """What differs from the board as it should be, as a list of sentences."""
        found = []
        for point in EMPTY_POINTS:
            if not is_black(shot.pixel(*point)):
                found.append(f"the client area at {point} is {shot.pixel(*point)}, not black")
        for q in range(1, 7):
            chosen = self.answered(q)
            left, right = 2 * q - 1, 2 * q
            if chosen is None:
                for b in (left, right):
                    if not face_shows(shot, button_rect(b)):
                        found.append(f"button {b} ({CAPTIONS[b - 1]}) does not show at {button_rect(b)}")
                if not all_black(shot, gap_rect(q)):
                    found.append(f"the gap of question {q} at {gap_rect(q)} is not empty")
            else:
                if not face_shows(shot, gap_rect(q)):
                    found.append(f"button {chosen} does not show in the gap of question {q} at {gap_rect(q)}")
                for b in (left, right):
                    if not all_black(shot, button_rect(b)):
                        found.append(f"the place of button {b} at {button_rect(b)} is not black "
                                     f"after button {chosen} was answered")
        return found

    def wait_matches(self, what, extra=lambda shot: []):
        last = []

        def matches():
            nonlocal last
            shot = self.shot()
            last = self.problems(shot) + extra(shot)
            return shot if not last else None

        try:
            return wait_for(matches, what)
        except Failure as failure:
            raise Failure(f"{failure}: " + "; ".join(last)) from None

    def answer(self, button):
        self.window.click_rect(button_rect(button))
        self.answers.append(button)
        return self.wait_matches(f"the board after answering with button {button} ({CAPTIONS[button - 1]})")


def no_grade_yet(shot):
    found = []
    if shot.count(GRADE_AREA, is_red):
        found.append("red ink where the grade goes before grading")
    if not all_black(shot, REVIEW_BUTTON):
        found.append("the review button's place is not black before grading")
    return found


def no_marks(shot):
    return [f"something at mark {q}'s place {mark_rect(q)} before the review"
            for q in range(1, 7) if not all_black(shot, mark_rect(q))]


def grade_shows(grade):
    low, high = GRADE_INK.get(grade, (1, GRADE_AREA[2]))

    def problems(shot):
        box = bounding_box(shot, GRADE_AREA, is_red)
        if box is None:
            return [f"no red grade text in {GRADE_AREA}"]
        found = []
        if not low <= box[2] <= high:
            found.append(f"the grade's red ink is {box[2]} px wide, not {low}..{high} px as {grade!r}")
        if box[0] > GRADE_AT[0] + 6:
            found.append(f"the grade's ink begins at x {box[0]}, not at the label's left {GRADE_AT[0]}")
        if shot.count(GRADE_AREA, is_red) < 150:
            found.append("too little red ink for a grade")
        if not face_shows(shot, REVIEW_BUTTON):
            found.append(f"the review button does not show at {REVIEW_BUTTON}")
        return found
    return problems


def marks_show(board):
    def problems(shot):
        found = []
        for q in range(1, 7):
            rect = mark_rect(q)
            right = board.answered(q) in RIGHT_BUTTONS
            colours = {}
            for _, p in shot.pixels(rect):
                colours[p] = colours.get(p, 0) + 1
            ink, other = (GREEN, RED) if right else (RED, GREEN)
            name = "tick" if right else "cross"
            if colours.get(ink, 0) < 20:
                found.append(f"mark {q} at {rect}: no {name} ({colours.get(ink, 0)} pixels of {ink})")
            if colours.get(other, 0):
                found.append(f"mark {q} at {rect}: {colours[other]} pixels of {other}")
            strays = {c: n for c, n in colours.items() if c not in (ink, BLACK)}
            if strays:
                found.append(f"mark {q} at {rect}: colours other than the {name}'s and the black tile: {strays}")
        return found
    return problems


def play(board, answers):
    """From the board at start, as the pupil goes: the answers, "OK", the review, each seen on the
    screen; the last picture."""
    board.wait_matches("the board at start", lambda shot: no_grade_yet(shot) + no_marks(shot))
    for button in answers:
        board.answer(button)
    grade = grade_after(answers)
    board.window.click_rect(OK_BUTTON)
    board.wait_matches(f"the grade {grade!r} after OK", lambda shot: grade_shows(grade)(shot) + no_marks(shot))
    board.window.click_rect(REVIEW_BUTTON)
    return board.wait_matches("the marks after the review",
                              lambda shot: grade_shows(grade)(shot) + marks_show(board)(shot))


def play_and_review(session, answers):
    window = session.find_window()
    window.wait_placed()
    board = Board(window)
    play(board, answers)
    return window, board


# The answers of the cases that play the exercise through grading and review.
ANSWERS = {
    "all-right": [1, 4, 5, 8, 10, 11],
    # q1 right, q2 wrong, q3 unanswered, q4 right, q5 wrong, q6 right: three right
    "mixed": [1, 3, 8, 9, 11],
    "empty": [],
}
# What the cases that close the window by the window manager answer first.
BEFORE_CLOSE = [2]


def answer_before_close(board):
    board.wait_matches("the board at start")
    for button in BEFORE_CLOSE:
        board.answer(button)


def expect_clean_exit(program):
    status = program.wait()
    check(status == 0, f"exit status {status}, not 0; standard error: {program.stderr()!r}")
    check(program.stderr() == "", f"the program wrote to standard error: {program.stderr()!r}")


def drive(session, case):
    """Plays a case up to the command that closes the window."""
    if case in ANSWERS:
        window, _ = play_and_review(session, ANSWERS[case])
        window.click_rect(EXIT_BUTTON)
    elif case in ("wm-close", "alt-f4"):
        window = session.find_window()
        window.wait_placed()
        answer_before_close(Board(window))
        if case == "wm-close":
            window.request_close()
        else:
            wait_for(lambda: session.x(["xdotool", "getactivewindow"], check=False).strip() == str(window.id),
                     "the window to be the active one")
            session.x(["xdotool", "key", "--clearmodifiers", "alt+F4"])
    elif case == "first-key":
        window = session.find_window()
        window.wait_placed()
        board = Board(window)
        board.wait_matches("the board at start")
        wait_for(lambda: session.x(["xdotool", "getwindowfocus"], check=False).strip() == str(window.id),
                 "the window to have the keyboard focus, which it asks for at start")
        session.x(["xdotool", "key", "space"])
        board.answers.append(1)
        board.wait_matches("the first answer word in its gap after Space")
        window.click_rect(EXIT_BUTTON)
    else:
        raise SystemExit(f"unknown case {case!r}")


# A fontconfig configuration that knows of no font folder, as on a system without any font package.
NO_FONTS = """<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><cachedir>{cache}</cachedir></fontconfig>
"""


def run_without_fonts(binary, manager):
    with Session(manager) as session:
        config = os.path.join(session.home, "fonts.conf")
        with open(config, "w") as f:
            f.write(NO_FONTS.format(cache=os.path.join(session.home, "fontconfig")))
        program = Program(session, binary, env={"FONTCONFIG_FILE": config})
        window = session.find_window()
        window.wait_placed()
        window.request_close()
        status = program.wait()
        lines = program.stderr().splitlines()
        check(status == 0, f"exit status {status}, not 0; standard error: {program.stderr()!r}")
        check(len(lines) == 1 and lines[0].startswith("lorvante: ") and "fonts-dejavu-core" in lines[0],
              f"standard error is not one line naming fonts-dejavu-core: {program.stderr()!r}")


# Cases that play another case in an environment of their own: what the program's environment
# lacks, and the case.
UNSET = {
    # As where no login manager has made a runtime directory: the program keeps nothing there,
    # and says nothing of it.
    "no-runtime-dir": (("XDG_RUNTIME_DIR",), "all-right"),
}


def run_case(binary, case, manager):
    if case == "no-fonts":
        return run_without_fonts(binary, manager)
    unset, played = UNSET.get(case, ((), case))
    with Session(manager) as session:
        program = Program(session, binary, unset=unset)
        drive(session, played)
        expect_clean_exit(program)


def free_display_number():
    """A display number no X server has: no socket, in the file system or abstract, and no lock."""
    with open("/proc/net/unix") as f:
        sockets = f.read()
    for number in range(64000, 65000):
        name = f"/tmp/.X11-unix/X{number}"
        if not os.path.exists(name) and not os.path.exists(f"/tmp/.X{number}-lock") and name not in sockets:
            return number
    raise Failure("no free display number")


# The start-ups that cannot succeed: what the environment adds, and what the one line must say.
START_FAILURES = {
    "no-display": (lambda: {"DISPLAY": f":{free_display_number()}"}, lambda env: f'cannot open the display "{env["DISPLAY"]}"'),
    "unset-display": (lambda: {}, lambda env: "DISPLAY is not set"),
    "bad-platform": (lambda: {"DISPLAY": f":{free_display_number()}", "QT_QPA_PLATFORM": "nonsense"},
                     lambda env: 'no Qt platform plugin "nonsense"; available: '),
}


def run_failing_start(binary, case):
    with PrivateSession() as private:
        added, said = START_FAILURES[case]
        # No WAYLAND_DISPLAY: the program picks its platform itself.
        env = dict(private.env, **added())
        try:
            result = subprocess.run([binary], env=env, stdin=subprocess.DEVNULL, capture_output=True,
                                    timeout=DEADLINE)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program has not ended {DEADLINE:.0f} s after starting ({case})") from None
        stderr = result.stderr.decode(errors="replace")
        lines = stderr.splitlines()
        check(result.returncode == 1, f"exit status {result.returncode}, not 1; standard error: {stderr!r}")
        check(len(lines) == 1 and stderr.endswith("\n"),
              f"{len(lines)} lines on standard error, not one: {stderr!r}")
        check(lines[0].startswith("lorvante: ") and said(env) in lines[0],
              f"the line does not say {said(env)!r}: {lines[0]!r}")
        if case == "bad-platform":
            check("xcb" in lines[0] and "offscreen" in lines[0], f"the line names not the plugins there are: {lines[0]!r}")
        check(result.stdout == b"", f"the program wrote to standard output: {result.stdout!r}")


def main():
    if len(sys.argv) not in (3, 4):
        raise SystemExit(__doc__)
    binary, case = sys.argv[1:3]
    manager = sys.argv[3] if len(sys.argv) == 4 else "openbox"
    if case in START_FAILURES:
        return main_guard(lambda: run_failing_start(binary, case))
    return main_guard(lambda: run_case(binary, case, manager))


if __name__ == "__main__":
    sys.exit(main())
