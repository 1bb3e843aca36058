"""A blind pupil's whole exercise in the browser with Orca and Firefox ESR, by keyboard alone,
checked by what Orca says.

    /usr/bin/python3 -B web/tests/orca_firefox.py BUILD_DIR

BUILD_DIR holds the page's folder (lorvante-*-web), which is served from 127.0.0.1 (its parent
served, so that a request outside the folder would be seen). In a private session of the desktop's
end-to-end tests (Xvfb, openbox, session bus and accessibility bus), Orca starts first, then
Firefox ESR on the page, as on a desktop where the screen reader is on. Then, with Tab,
Shift+Tab, Space and Enter sent to the browser:
  - every control once, in the window's keyboard order and back: each answer word with its
    sentence (the number, the sentence with its gap, what a press does), each command by name;
  - after each choice, the completed sentence, with the focus left where it was;
  - after "OK", the grade; after "просмотреть ошибки", every sentence with its mark, and again,
    sentence by sentence, when the pupil goes back over the answer words;
  - a grade raised by later answers, and their ticks added by a later review;
  - "выход": the end page read whole (its heading, its thanks, then its button), and a new start
    from it, back on the first answer word of an unanswered board.
Orca says nothing but what is expected, in that order, from the first Tab on. Beside it, the
page as Firefox gives it to Orca (AT-SPI): the first answer word focused as the page opens; the
page's buttons those of the window, in its keyboard order, and no hidden copy; its language
Russian, and every German text (the sentences' words, the answer words) marked German, so that
Orca can speak each in its own voice.
"""

import functools
import json
import os
import re
import subprocess
import sys
import threading
from http.server import SimpleHTTPRequestHandler, ThreadingHTTPServer

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))

from exercise import (CAPTIONS, CLASS_LABEL, EXIT, LABELS, OK, REVIEW, RIGHT_BUTTONS, TAB_ORDER,  # noqa: E402
                      partner_of, question_of)
from firefox_profile import make_profile  # noqa: E402
import screen_reader  # noqa: E402
from screen_reader import ScreenReader  # noqa: E402
from session import Failure, check, main_guard, wait_for  # noqa: E402
from xsession import Session  # noqa: E402

# Each question's sentence as a screen reader says it: with its gap said as a word between pauses,
# and with each of its two words in the gap.
SENTENCES = {
    1: ("Das, пропуск, Anna.", {"ist": "Das ist Anna.", "sind": "Das sind Anna."}),
    2: ("Das, пропуск, Rudi und Otto.", {"ist": "Das ist Rudi und Otto.", "sind": "Das sind Rudi und Otto."}),
    3: ("пропуск, das Uli?", {"ist": "ist das Uli?", "sind": "sind das Uli?"}),
    4: ("пропуск, das Lene und Anton?", {"ist": "ist das Lene und Anton?", "sind": "sind das Lene und Anton?"}),
    5: ("пропуск, das ist nicht Ada.", {"Ja": "Ja das ist nicht Ada.", "Nein": "Nein das ist nicht Ada."}),
    6: ("пропуск, das ist Hanna.", {"Ja": "Ja das ist Hanna.", "Nain": "Nain das ist Hanna."}),
}
PRESS_HINT = "Нажатие вставит это слово в пропуск."
GRADES = {6: "ОТЛИЧНО!", 5: "ХОРОШО!", 4: "УДОВЛЕТВОРИТЕЛЬНО!", 3: "УДОВЛЕТВОРИТЕЛЬНО!",
          2: "НЕУДОВЛЕТВОРИТЕЛЬНО!", 1: "НЕУДОВЛЕТВОРИТЕЛЬНО!", 0: "НЕУДОВЛЕТВОРИТЕЛЬНО!"}
# The end page, as the page has it since the exercise first ran in a browser.
END_HEADING = "Упражнение окончено."
END_THANKS = "Спасибо! Можно начать его заново."
AGAIN = "Начать заново"

screen_reader.LAUNCHER = os.path.join(HERE, "orca_web_launch.py")

PAGE_LOAD = 90.0  # seconds for Firefox to start and load the page on a busy machine


class Server:
    """The build folder on 127.0.0.1, with every path asked for kept."""

    def __init__(self, root):
        asked = self.asked = []

        class Handler(SimpleHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_GET(self):
                asked.append(self.path)
                super().do_GET()

        self.httpd = ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=root))
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def url(self, path):
        return f"http://127.0.0.1:{self.httpd.server_address[1]}{path}"

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class Page:
    """The page as Firefox gives it to a screen reader, read through pyatspi in a process of its
    own each time (`read`), so that the test itself stays no client of the accessibility bus that
    Orca and Firefox talk on."""

    def __init__(self, pyatspi, title):
        self.pyatspi, self.title = pyatspi, title

    def document(self):
        for app in self.pyatspi.Registry.getDesktop(0):
            if app is None or "firefox" not in (app.name or "").lower():
                continue
            found = self.pyatspi.findDescendant(
                app, lambda n: n.getRole() == self.pyatspi.ROLE_DOCUMENT_WEB and n.name == self.title)
            if found:
                return found
        return None

    def nodes(self, root):
        for child in root:
            if child is None:
                continue
            yield child
            yield from self.nodes(child)

    def showing(self, node):
        return node.getState().contains(self.pyatspi.STATE_SHOWING)

    def buttons(self):
        """The names of the push buttons that show, in the page's order."""
        return [n.name for n in self.nodes(self.document()) if n.getRole() == self.pyatspi.ROLE_PUSH_BUTTON and self.showing(n)]

    def focused(self):
        """(role, name, description) of the focused node, or None."""
        document = self.document()
        if document is None:
            return None
        for n in self.nodes(document):
            if n.getState().contains(self.pyatspi.STATE_FOCUSED):
                return (n.getRoleName(), n.name, n.description)
        return None

    def languages(self):
        """Every run of text that shows on the page, with the language it is marked in."""
        runs = []
        for n in self.nodes(self.document()):
            try:
                text = n.queryText()
            except NotImplementedError:
                continue
            end, whole = text.characterCount, text.getText(0, -1)
            at = 0
            while at < end:
                attributes, start, stop = text.getAttributeRun(at, True)
                if stop <= at:
                    break
                language = next((a.split(":", 1)[1] for a in attributes if a.startswith("language:")), None)
                piece = whole[start:stop].replace("\ufffc", "").strip()
                if piece:
                    runs.append((piece, language))
                at = stop
        return runs


def read(session, what):
    """What Page.`what`() answers, asked in a new process in the session."""
    result = subprocess.run(["/usr/bin/python3", "-B", os.path.abspath(__file__), "--read", what], env=session.env,
                            stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)
    check(result.returncode == 0, f"reading the page's {what} through AT-SPI failed: {result.stderr.strip()[-800:]}")
    return json.loads(result.stdout)


def check_page_at_start(session, pupil):
    """The window's buttons, in its keyboard order, and the languages of its texts."""
    want = [CAPTIONS[c - 1] if isinstance(c, int) else c for c in TAB_ORDER if pupil.visible(c)]
    got = read(session, "buttons")
    check(got == want, f"the page's buttons are {got}, not the window's {want}")
    runs = read(session, "languages")
    german = [t for t in LABELS if not t.isdigit() and t != CLASS_LABEL] + sorted(set(CAPTIONS))
    for text in german:
        marked = {language for piece, language in runs if piece == text}
        check(marked == {"de"}, f"{text!r} is marked {sorted(marked, key=str) or 'nowhere'}, not German")
    for text in [CLASS_LABEL, EXIT]:
        marked = {language for piece, language in runs if piece == text}
        check(marked == {"ru"}, f"{text!r} is marked {sorted(marked, key=str) or 'nowhere'}, not Russian")


class Listener(ScreenReader):
    """Orca, and what it says, as ScreenReader has it, with one repetition let pass: a
    description that Orca says again, at once, after the focus came to its button. Firefox tells
    of a button's new description (after a choice or the review) only once Orca asks for it as the
    focus arrives, and Orca then says it a second time; so it does however the page changes it
    (the describing text in place, or a new text to describe it) and whether or not the page sets
    an unchanged description again. The repetitions are counted."""

    def __init__(self, session):
        super().__init__(session)
        self.last = None
        self.repeated = 0

    def expect(self, expected, what):
        if self.last is not None and expected[0] != self.last:
            def arrived():
                return len(self.said()) > self.heard or None
            wait_for(arrived, what)
            if self.said()[self.heard] == self.last:
                self.heard += 1
                self.repeated += 1
        super().expect(expected, what)
        self.last = expected[-1] if expected[-1].startswith("Предложение ") and len(expected) == 2 else None


class Pupil:
    """What the window should hold, and so what Orca should say, as the pupil goes along."""

    def __init__(self, session, reader):
        self.session, self.reader = session, reader
        self.chosen = {}    # question -> the button pressed
        self.marks = {}     # question -> "Верно." or "Ошибка.", the mark shown
        self.graded = False
        self.focus = TAB_ORDER[0]

    def visible(self, control):
        if control == REVIEW:
            return self.graded
        if control in (EXIT, OK):
            return True
        return self.chosen.get(question_of(control)) != partner_of(control)

    def line(self, q):
        button = self.chosen.get(q)
        gap, filled = SENTENCES[q]
        text = f"Предложение {q}. {filled[CAPTIONS[button - 1]] if button else gap}"
        return text + (" " + self.marks[q] if q in self.marks else "")

    def heard_on_focus(self, control):
        if not isinstance(control, int):
            return [f"{control} push button."]
        q = question_of(control)
        return [f"{CAPTIONS[control - 1]} push button.", self.line(q) + ("" if q in self.chosen else " " + PRESS_HINT)]

    def key(self, name):
        self.session.x(["xdotool", "key", name])

    def move(self, step):
        order = [c for c in TAB_ORDER if self.visible(c)]
        i = order.index(self.focus) + step
        check(0 <= i < len(order), f"a {'Tab' if step > 0 else 'Shift+Tab'} from {self.focus!r} would leave the page")
        self.focus = order[i]
        self.key("Tab" if step > 0 else "shift+Tab")
        self.reader.expect(self.heard_on_focus(self.focus), f"Orca to speak {self.focus!r} after a Tab")

    def go(self, control):
        order = [c for c in TAB_ORDER if self.visible(c)]
        while self.focus != control:
            self.move(+1 if order.index(control) > order.index(self.focus) else -1)

    def press(self, key="space"):
        """Space (or Enter) on the focused control, and what Orca should say then."""
        self.key(key)
        control = self.focus
        if isinstance(control, int):
            q = question_of(control)
            self.chosen.setdefault(q, control)
            said = f"Предложение {q}. {SENTENCES[q][1][CAPTIONS[self.chosen[q] - 1]]}"
        elif control == OK:
            self.graded = True
            said = GRADES[sum(1 for b in self.chosen.values() if b in RIGHT_BUTTONS)]
        elif control == REVIEW:
            for q in range(1, 7):
                right = self.chosen.get(q) in RIGHT_BUTTONS
                if right or q not in self.marks:
                    self.marks[q] = "Верно." if right else "Ошибка."
            said = " ".join(self.line(q) for q in range(1, 7))
        else:
            return
        self.reader.expect([said], f"Orca to say what {key} on {control!r} did")


def wait_for_page(reader, title):
    """Waits until Orca has said that the page finished loading, and takes what it said up to then
    (the browser's window, as it came) as heard."""
    loaded = f"Finished loading {title}."

    def arrived():
        check(reader.process.poll() is None, f"Orca ended while the page loaded: {reader._output()}")
        said = reader.said()
        return said.index(loaded, reader.heard) + 1 if loaded in said[reader.heard:] else None
    try:
        reader.heard = wait_for(arrived, f"Orca to say {loaded!r}", PAGE_LOAD)
    except Failure as failure:
        raise Failure(f"{failure}; Orca said {reader.said()[reader.heard:]}") from None


def expect_at_open(reader, first, around):
    """What Orca says once the page has loaded: its outline ("Page has …"), then the line the
    focus stands on, which holds the focused answer word with its sentence (`first`) and may hold
    what stands beside it on that line (any of `around`)."""
    summary = re.compile(r"Page has .*\.")

    def heard_first():
        said = reader.said()
        at = next((i for i in range(reader.heard, len(said) - 1) if said[i:i + 2] == first), None)
        return at + 2 if at is not None else None
    try:
        end = wait_for(heard_first, "Orca to speak the first answer word with its sentence as the page opens")
    except Failure as failure:
        raise Failure(f"{failure}; Orca said {reader.said()[reader.heard:]}") from None
    before = reader.said()[reader.heard:end - 2]
    check(all(summary.fullmatch(u) or u in around for u in before),
          f"as the page opened Orca said {before} before {first}")
    reader.heard = end


def expect_end_page(reader):
    """The end page, read whole as it comes: its heading, then its thanks, each once, with nothing
    else but what Orca says of their kind (a heading and its level, an alert, a dialog), then its
    button."""
    button = f"{AGAIN} push button."

    def arrived():
        said = reader.said()
        return said.index(button, reader.heard) + 1 if button in said[reader.heard:] else None
    try:
        end = wait_for(arrived, "Orca to read the end page")
    except Failure as failure:
        raise Failure(f"{failure}; Orca said {reader.said()[reader.heard:]}") from None
    said = reader.said()[reader.heard:end]
    text = " ".join(re.sub(r"\b(heading level \d|alert|dialog)\b\.?", " ", " ".join(said[:-1])).split())
    check(text == f"{END_HEADING} {END_THANKS}",
          f"Orca read the end page as {said}, not its heading {END_HEADING!r}, then its thanks {END_THANKS!r}, then the button")
    reader.heard = end
    reader.last = None


def expect_new_start(reader, first):
    """A new start from the end page: the focus back on the first answer word, and the start said,
    in words of the page's own, before or after it (which may cut the word's sentence short; the
    Tabs after it hear every sentence of an unanswered board)."""
    def arrived():
        said = reader.said()[reader.heard:]
        others = [u for u in said if u not in first]
        return len(said) if first[0] in said and others else None
    try:
        reader.heard += wait_for(arrived, "Orca to say the new start and the first answer word")
    except Failure as failure:
        raise Failure(f"{failure}; Orca said {reader.said()[reader.heard:]}, not {first} and a word of the new start") from None
    reader.last = None


def run(build):
    folder = next((n for n in sorted(os.listdir(build)) if re.fullmatch(r"lorvante-.*-web", n)), None)
    check(folder, f"{build} holds no page folder: make web")
    server = Server(build)
    try:
        with Session(bus="own", accessibility=True) as session:
            reader = Listener(session)
            reader.start()
            profile = make_profile(os.path.join(session.home, "firefox-profile"))
            with open(os.path.join(session.home, "firefox.txt"), "wb") as log:
                session.start(["/usr/bin/firefox-esr", "--no-remote", "--new-instance", "--profile", profile,
                               server.url(f"/{folder}/")],
                              env={"GNOME_ACCESSIBILITY": "1"}, stdout=log, stderr=subprocess.STDOUT)
            wait_for_page(reader, "LORVANTE")
            pupil = Pupil(session, reader)

            # The focus is on the first answer word as the page opens: Orca says it with its sentence,
            # within the line it stands on (the question's number, the word beside it).
            beside = pupil.heard_on_focus(TAB_ORDER[1])[0]
            expect_at_open(reader, pupil.heard_on_focus(TAB_ORDER[0]), ["1.", "1", beside])
            first = ["push button", CAPTIONS[0], pupil.heard_on_focus(TAB_ORDER[0])[1]]
            focused = []
            try:
                wait_for(lambda: focused.append(read(session, "focused")) or focused[-1] == first,
                         "the focus on the first answer word")
            except Failure as failure:
                raise Failure(f"{failure}: it is on {focused[-1]}, not on {first}") from None
            # The first Tab: to the second answer word (after the rest of the line, if Orca read it).
            pupil.key("Tab")
            pupil.focus = TAB_ORDER[1]
            wait_for(lambda: len(reader.said()) >= reader.heard + 2, "Orca to speak after the first Tab")
            if reader.said()[reader.heard:reader.heard + 2] == [beside, beside]:
                reader.heard += 1
            reader.expect(pupil.heard_on_focus(pupil.focus), "Orca to speak the second answer word after the first Tab")
            # Every control once, to "OK", the last while the review command is hidden, and back.
            pupil.go(OK)
            pupil.go(TAB_ORDER[0])

            # Two right, two wrong, two left open.
            for button in (1, 4, 6, 7):
                pupil.go(button)
                pupil.press()
            pupil.go(OK)
            pupil.press()
            pupil.go(REVIEW)
            pupil.press("Return")
            want = [CAPTIONS[c - 1] if isinstance(c, int) else c for c in TAB_ORDER if pupil.visible(c)]
            got = read(session, "buttons")
            check(got == want, f"after the review the page's buttons are {got}, not {want}")
            # Back over the results, sentence by sentence.
            pupil.go(TAB_ORDER[0])
            # The two open ones answered right: the grade rises, the review adds their ticks.
            pupil.go(10)
            pupil.press()
            pupil.go(11)
            pupil.press()
            pupil.go(OK)
            pupil.press("Return")
            pupil.go(REVIEW)
            pupil.press()
            pupil.go(11)

            # "выход": the end page, read whole, and a new start from it.
            pupil.go(EXIT)
            pupil.key("space")
            expect_end_page(reader)
            pupil.key("Return")
            pupil.__init__(session, reader)
            expect_new_start(reader, pupil.heard_on_focus(TAB_ORDER[0]))
            pupil.go(OK)
            # The page of the new start, whole: its buttons and the languages of its texts.
            check_page_at_start(session, pupil)
            reader.stop()
            print(f"Orca said a description again at once {reader.repeated} times")
        outside = [p for p in server.asked if not p.startswith(f"/{folder}/")]
        check(not outside, f"the page asked for {outside} outside its folder")
    finally:
        server.close()


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--read":
        import pyatspi  # it finds the accessibility bus through the session bus in the environment
        json.dump(getattr(Page(pyatspi, "LORVANTE"), sys.argv[2])(), sys.stdout, ensure_ascii=False)
        return 0
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    return main_guard(lambda: run(sys.argv[1]))


if __name__ == "__main__":
    sys.exit(main())
