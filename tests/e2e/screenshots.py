"""The README's pictures of the window, taken from the real program under Xvfb and openbox.

    /usr/bin/python3 tests/e2e/screenshots.py LORVANTE_BINARY DIRECTORY

writes, each cut to the window's outer frame (title bar and borders included):
  start.png      the window as it opens
  all-right.png  every question answered right, graded and reviewed
  empty.png      nothing answered, graded and reviewed
"""

import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree

import e2e  # noqa: E402
from exercise import EXIT_BUTTON  # noqa: E402
from session import main_guard  # noqa: E402
from xsession import Program, Session  # noqa: E402


def picture(binary, answers, path):
    with Session() as session:
        program = Program(session, binary)
        if answers is None:
            window = session.find_window()
            window.wait_placed()
            e2e.Board(window).wait_matches("the board at start",
                                           lambda shot: e2e.no_grade_yet(shot) + e2e.no_marks(shot))
        else:
            window, _ = e2e.play_and_review(session, answers)
        window.screenshot().write_png(path)
        window.click_rect(EXIT_BUTTON)
        e2e.expect_clean_exit(program)
    print(f"wrote {path}")


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    binary, directory = sys.argv[1:]
    os.makedirs(directory, exist_ok=True)

    def run():
        picture(binary, None, os.path.join(directory, "start.png"))
        for case in ("all-right", "empty"):
            picture(binary, e2e.ANSWERS[case], os.path.join(directory, f"{case}.png"))
    return main_guard(run)


if __name__ == "__main__":
    sys.exit(main())
