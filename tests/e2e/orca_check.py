"""A blind pupil's whole exercise with Orca, by keyboard alone, checked by what Orca says.

    /usr/bin/python3 orca_check.py LORVANTE_BINARY

Under a private Xvfb with openbox, session bus and accessibility bus, Orca starts first and the
program after it, as on a desktop where the screen reader is on (the program finds that out by
itself). Then, with Tab, Shift+Tab and Space sent to the window:
  - the window's title, and every answer button with its sentence: the number, the sentence with
    its gap, and that a press puts the button's word into the gap;
  - after each choice, the completed sentence, at once, with the focus left where it was;
  - after "OK", the grade, once;
  - after "просмотреть ошибки", every sentence with its mark, and again, sentence by sentence,
    when the pupil goes back over the answer buttons;
  - keys typed faster than Orca answers for them (the toolkit's bridge to it then goes on without
    the answer) leave the focus where the keys took it;
  - "выход" ends the program with status 0, and nothing is written on its standard error.
Orca says nothing but what is expected, in that order. If Orca cannot start, the test fails and
says why.
"""

import sys

from exercise import (CAPTIONS, EXIT, OK, REVIEW, RIGHT_BUTTONS, TAB_ORDER, grade_after, partner_of, question_of,
                      sentence_parts)
from screen_reader import ScreenReader
from session import check, main_guard
from xsession import Program, Session


def sentence(q, word):
    """The sentence with `word` in its gap, or with the gap said as a word between pauses."""
    before, after = sentence_parts(q)
    middle = word or ("пропуск," if not before else ", пропуск,")
    text = f"{before}{' ' if word and before else ''}{middle} {after}"
    return text if text[-1] in ".?!" else text + "."


class Pupil:
    """What the window should hold, and so what Orca should say, as the pupil goes along."""

    def __init__(self, session, reader):
        self.session, self.reader = session, reader
        self.chosen = {}    # question -> the button pressed
        self.marks = {}     # question -> "Верно." or "Ошибка.", the mark the screen shows
        self.graded = False
        self.focus = 1

    def visible(self, control):
        if control == REVIEW:
            return self.graded
        if control in (EXIT, OK):
            return True
        return self.chosen.get(question_of(control)) != partner_of(control)

    def line(self, q):
        button = self.chosen.get(q)
        text = f"Предложение {q}. {sentence(q, CAPTIONS[button - 1] if button else '')}"
        return text + (" " + self.marks[q] if q in self.marks else "")

    def heard_on_focus(self, control):
        if not isinstance(control, int):
            return [f"{control} push button."]
        q = question_of(control)
        description = self.line(q) + ("" if q in self.chosen else " Нажатие вставит это слово в пропуск.")
        return [f"{CAPTIONS[control - 1]} push button.", description]

    def key(self, name):
        self.session.x(["xdotool", "key", name])

    def move(self, step, after_hurry=False):
        i = TAB_ORDER.index(self.focus)
        while True:
            i = (i + step) % len(TAB_ORDER)
            if self.visible(TAB_ORDER[i]):
                break
        self.focus = TAB_ORDER[i]
        self.key("Tab" if step > 0 else "shift+Tab")
        heard, what = self.heard_on_focus(self.focus), f"Orca to speak {self.focus!r} after a Tab"
        (self.reader.catch_up if after_hurry else self.reader.expect)(heard, what)

    def hurry(self, times):
        """Tab and Shift+Tab, `times` over, as fast as keys go: the focus ends where it was. What
        Orca says of them is left unchecked: it skips some of its own accord."""
        self.session.x(["xdotool", "key", "--delay", "5"] + ["Tab", "shift+Tab"] * times)

    def tab_to(self, control):
        while self.focus != control:
            self.move(+1)

    def press(self):
        """Space on the focused control; what Orca should say then."""
        self.key("space")
        control = self.focus
        if isinstance(control, int):
            q = question_of(control)
            self.chosen.setdefault(q, control)
            said = f"Предложение {q}. {sentence(q, CAPTIONS[self.chosen[q] - 1])}"
        elif control == OK:
            self.graded = True
            said = grade_after(self.chosen.values())
        elif control == REVIEW:
            for q in range(1, 7):
                self.marks.setdefault(q, "Верно." if self.chosen.get(q) in RIGHT_BUTTONS else "Ошибка.")
            said = " ".join(self.line(q) for q in range(1, 7))
        else:
            return
        self.reader.expect([f"notification {said}"], f"Orca to announce what Space on {control!r} did")


def run(binary):
    with Session(bus="own", accessibility=True) as session:
        reader = ScreenReader(session)
        reader.start()
        program = Program(session, binary)
        pupil = Pupil(session, reader)

        # The window, and the first answer button, which has the focus from the start.
        reader.expect(["LORVANTE frame."] + pupil.heard_on_focus(1), "the window's title and the first answer button")
        # Every control once, in the keyboard order, the review command still hidden.
        for _ in range(len(TAB_ORDER) - 1):
            pupil.move(+1)
        check(pupil.focus == 1, f"a full round of Tab ends on {pupil.focus!r}, not on the first answer button")

        # Three right, two wrong, the last left open; once answered a question stays so.
        for button in (1, 4, 6, 7, 10):
            pupil.tab_to(button)
            pupil.press()
        pupil.press()  # the same button again: the same sentence again
        pupil.tab_to(OK)
        pupil.press()
        pupil.tab_to(REVIEW)
        pupil.press()
        # Back over the results, sentence by sentence.
        for _ in range(7):
            pupil.move(+1)
        check(pupil.focus == 12, f"after the results the focus is on {pupil.focus!r}, not on the last answer button")
        pupil.move(-1)
        pupil.hurry(4)
        # The focus is back on the 11th answer button; Shift+Tab leads to one the hurry did not reach.
        pupil.move(-1, after_hurry=True)
        pupil.tab_to(EXIT)
        pupil.key("space")
        status = program.wait()
        errors = program.stderr().splitlines()
        check(status == 0, f"exit status {status} after 'выход'; standard error: {errors[:20]}")
        check(not errors, f"the program wrote {len(errors)} lines on its standard error, the first: {errors[:3]}")
        reader.stop()


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    return main_guard(lambda: run(sys.argv[1]))


if __name__ == "__main__":
    sys.exit(main())
