"""The real program's accessibility tree, read and used by an AT-SPI client (pyatspi).

    dbus-run-session -- /usr/bin/python3 atspi_check.py LORVANTE_BINARY

Under the session bus that dbus-run-session gives, it starts Xvfb and openbox, the accessibility
bus (at-spi-bus-launcher, which brings at-spi2-registryd), and the program with
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1. Then, as a screen reader would:
  - the application is there, with one window named "LORVANTE" where the screen shows it;
  - the twelve answer buttons are push buttons named by their words, on the places the window
    shows them at; the sentences' words are labels named by their text;
  - pressing the first answer button through its action interface moves it into the first gap, and
    its partner is gone from the tree or no longer showing; the other buttons stay;
  - pressing "OK" and "просмотреть ошибки" the same way shows six marks, graphics named "верно"
    (the first question) and "ошибка" (the five others).
"""

import sys

from exercise import CAPTIONS, EXIT, LABELS, OK, REVIEW, button_rect, gap_rect, grade_after
from session import Failure, check, main_guard, wait_for
from xsession import Program, Session

# What the marks tell a screen reader.
TICK, CROSS = "верно", "ошибка"


class Tree:
    """The program's accessible objects, read afresh each time (no cached states or children)."""

    def __init__(self, pyatspi, app):
        self.pyatspi, self.app = pyatspi, app

    def nodes(self):
        found = []

        def walk(node, depth):
            if node is None or depth > 30:
                return
            try:
                node.clear_cache()
            except AttributeError:
                pass
            found.append(node)
            for i in range(node.childCount):
                walk(node.getChildAtIndex(i), depth + 1)
        walk(self.app, 0)
        return found

    def showing(self, node):
        return node.getState().contains(self.pyatspi.STATE_SHOWING)

    def with_role(self, role):
        return [n for n in self.nodes() if n.getRole() == role]

    def extents(self, node):
        e = node.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        return (e.x, e.y, e.width, e.height)

    def command(self, name):
        """The one showing push button of that name, or None."""
        found = [n for n in self.with_role(self.pyatspi.ROLE_PUSH_BUTTON) if n.name == name and self.showing(n)]
        return found[0] if len(found) == 1 else None

    def press_command(self, name):
        press(self, wait_for(lambda: self.command(name), f"a push button named {name!r}"))


def find_app(pyatspi):
    def search():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "lorvante":
                return app
        return None
    return wait_for(search, "the application 'lorvante' on the accessibility bus")


def press(tree, node):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    check(names, f"{node.name!r} has no actions")
    index = next((i for i, n in enumerate(names) if n.lower() in ("press", "click")), 0)
    check(action.doAction(index), f"the action {names[index]!r} of {node.name!r} failed")


def run(binary):
    with Session(bus="outer", accessibility=True) as session:
        session.share_environment()

        import pyatspi  # only now: it finds the accessibility bus through the session bus

        program = Program(session, binary, env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        window = session.find_window()
        ox, oy, _, _ = window.wait_placed()

        tree = Tree(pyatspi, find_app(pyatspi))

        def on_screen(rect):
            x, y, w, h = rect
            return (ox + x, oy + y, w, h)

        # The window is the application's one top-level object, a frame known by its caption.
        def top_level():
            children = [tree.app.getChildAtIndex(i) for i in range(tree.app.childCount)]
            return children or None
        windows = wait_for(top_level, "the application's window in the tree")
        check([w.name for w in windows] == ["LORVANTE"],
              f"the application's top-level objects are named {[w.name for w in windows]}, not ['LORVANTE']")
        check(windows[0].getRole() in (pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW),
              f"the window's role is {windows[0].getRoleName()!r}")
        check(tree.extents(windows[0]) == window.client_geometry(),
              f"the window is at {tree.extents(windows[0])} in the tree, at {window.client_geometry()} on the screen")

        def answer_buttons():
            return [n for n in tree.with_role(pyatspi.ROLE_PUSH_BUTTON) if n.name in CAPTIONS and tree.showing(n)]

        buttons = wait_for(lambda: (lambda b: b if len(b) == 12 else None)(answer_buttons()),
                           "twelve showing answer buttons")
        by_place = {tree.extents(b): b for b in buttons}
        for number in range(1, 13):
            rect = on_screen(button_rect(number))
            check(rect in by_place, f"no answer button at {rect} (button {number}); "
                                    f"the buttons are at {sorted(by_place)}")
            check(by_place[rect].name == CAPTIONS[number - 1],
                  f"the button at {rect} is named {by_place[rect].name!r}, not {CAPTIONS[number - 1]!r}")

        labels = sorted(n.name for n in tree.with_role(pyatspi.ROLE_LABEL) if n.name)
        missing = [text for text in LABELS if text not in labels]
        check(not missing, f"no labels named {missing}; the labels are {labels}")

        # Button 1 ("ist" of the first question, the right answer) pressed as a screen reader would.
        first, partner = by_place[on_screen(button_rect(1))], by_place[on_screen(button_rect(2))]
        press(tree, first)

        def partner_gone():
            try:
                partner.clear_cache()
                return not tree.showing(partner)
            except Exception:  # the object itself is gone from the tree
                return True

        def board_changed():
            showing = answer_buttons()
            places = {tree.extents(b): b.name for b in showing}
            partner_showing = any(tree.extents(b) == on_screen(button_rect(2)) for b in showing)
            first.clear_cache()
            if (len(showing) == 11 and not partner_showing and partner_gone()
                    and tree.extents(first) == on_screen(gap_rect(1))):
                return places
            return None
        try:
            places = wait_for(board_changed, "button 1 in the first gap and button 2 gone")
        except Failure as failure:
            now = {tree.extents(b): b.name for b in answer_buttons()}
            raise Failure(f"{failure}; the showing answer buttons are {sorted(now.items())}") from None
        check(places[on_screen(gap_rect(1))] == "ist", f"the button in the first gap is {places[on_screen(gap_rect(1))]!r}")
        for number in range(3, 13):
            check(on_screen(button_rect(number)) in places, f"button {number} no longer shows after button 1")
        del first, partner

        # The grade is announced: its label's new name reaches the screen reader as an event.
        renamed = []
        def on_renamed(event):
            renamed.append(event.source.name if event.source else None)
        pyatspi.Registry.registerEventListener(on_renamed, "object:property-change:accessible-name")
        from gi.repository import GLib

        def announced():
            while GLib.MainContext.default().iteration(False):
                pass
            return grade_after([1]) in renamed or None

        tree.press_command(OK)
        wait_for(announced, "the grade announced as the new name of its label")
        pyatspi.Registry.deregisterEventListener(on_renamed, "object:property-change:accessible-name")
        tree.press_command(REVIEW)

        def marks():
            shown = [(tree.extents(n), n.name) for n in tree.with_role(pyatspi.ROLE_IMAGE) if tree.showing(n)]
            return sorted(shown) if len(shown) == 6 else None
        try:
            shown = wait_for(marks, "six marks showing after the review")
        except Failure as failure:
            images = [(n.name, tree.showing(n)) for n in tree.with_role(pyatspi.ROLE_IMAGE)]
            raise Failure(f"{failure}; the images in the tree (name, showing): {images}") from None
        names = [name for _, name in shown]
        check(names == [TICK] + [CROSS] * 5, f"the marks from top to bottom are {names}")

        tree.press_command(EXIT)
        status = program.wait()
        check(status == 0, f"exit status {status} after 'выход' through its action")


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    return main_guard(lambda: run(sys.argv[1]))


if __name__ == "__main__":
    sys.exit(main())
