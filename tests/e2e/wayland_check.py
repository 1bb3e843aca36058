"""The real program on a headless Wayland compositor, driven through its accessibility tree.

    dbus-run-session -- /usr/bin/python3 wayland_check.py LORVANTE_BINARY CASE [COMPOSITOR [N]]

COMPOSITOR is weston or mutter, each without Xwayland, so that only WAYLAND_DISPLAY names a display
and the program chooses Wayland itself; or weston-xwayland, weston with Xwayland, where the
program chooses X11. xdotool cannot reach a Wayland window, and headless weston has
no input device at all (Xwayland under it ends at the first pointer event from xdotool), so the
answers and commands are pressed through their accessible actions, as a screen reader would.
mutter takes keys and clicks through its remote-desktop service: its own close (Alt+F4), and a
click on the close button of the title bar that Qt draws.

CASE is one of:
  flow       the window opens, named "LORVANTE", its client area 725 x 482 less a frame (which
             Qt draws itself there: no compositor tells another client where a window stands or
             how large its frame is); six right answers move into their gaps, "OK" grades
             "ОТЛИЧНО!", the review shows six ticks, "выход" ends the program with status 0 and
             nothing on standard error
  closes     N starts (5 unless given), each ended by "выход", and under mutter N more each
             ended by the compositor's Alt+F4 and N ended by the title bar's close button (the
             window maximised first): every one with status 0 within the deadline; the count of
             those that did not end is printed
  no-plugin  Qt's Wayland plugin missing (the program copied beside a qt.conf whose plugin folder
             has every plugin but Wayland's, as where qt6-wayland is not installed): with only a
             Wayland display, one line naming the plugin and its Debian package, status 1; with
             an X display too, the window opens on X11
"""

import os
import shutil
import subprocess
import sys
import time
from typing import NamedTuple

from atspi_check import TICK, Tree, press
from exercise import (CAPTIONS, EXIT, EXIT_BUTTON, OK, OUTER, REVIEW, RIGHT_BUTTONS, button_rect, gap_rect, grade_after,
                      question_of)
from session import DEADLINE, Failure, PrivateSession, bus_name_has_owner, check, main_guard, wait_for
from xsession import WAYLAND_SOCKET, Program, Session

SOCKET = WAYLAND_SOCKET
SCREEN = (1024, 768)
QT_PLUGINS = "/usr/lib/x86_64-linux-gnu/qt6/plugins"

# The largest frame a compositor or Qt's own title bar could take from the outer 725 x 482 and
# still leave room for the controls (the rightmost and lowest of them is "выход").
LARGEST_FRAME = (OUTER[2] - (EXIT_BUTTON[0] + EXIT_BUTTON[2]), OUTER[3] - (EXIT_BUTTON[1] + EXIT_BUTTON[3]))


# How a test runs each compositor.
class Compositor(NamedTuple):
    command: list = None  # one without Xwayland, where the program chooses Wayland; or
    x_manager: str = None  # the X session's manager (xsession.MANAGERS) with Xwayland, where it chooses X11
    services: tuple = ()  # the names it must have on the session bus before a test begins


COMPOSITORS = {
    "weston": Compositor(command=["weston", "--backend=headless-backend.so", f"--socket={SOCKET}",
                                  f"--width={SCREEN[0]}", f"--height={SCREEN[1]}", "--idle-time=0"]),
    "mutter": Compositor(command=["mutter", "--wayland", "--headless", "--no-x11", f"--wayland-display={SOCKET}",
                                  "--virtual-monitor", f"{SCREEN[0]}x{SCREEN[1]}"],
                         services=("org.gnome.Mutter.RemoteDesktop",)),
    "weston-xwayland": Compositor(x_manager="weston"),
}


class WaylandSession(Session):
    """A private session with a headless compositor, under the session bus this runs under, with
    the accessibility bus on it."""

    def __init__(self, compositor):
        if compositor not in COMPOSITORS:
            raise SystemExit(f"unknown compositor {compositor!r}; known: {', '.join(COMPOSITORS)}")
        self.compositor = compositor
        self.recipe = COMPOSITORS[compositor]
        super().__init__(manager=self.recipe.x_manager, screen=SCREEN, bus="outer", accessibility=True)

    def _begin(self):
        if self.manager:
            self._start_compositor()
        else:
            self.start(self.recipe.command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: os.path.exists(os.path.join(self.runtime, SOCKET)), f"{self.compositor}'s Wayland socket")
        for service in self.recipe.services:
            wait_for(lambda: bus_name_has_owner(self.env, service), f"{self.compositor}'s {service}")
        self.share_environment()


class Started(Program):
    """The program started on the session's Wayland display, and its accessible application."""

    def __init__(self, session, binary):
        import pyatspi  # only once the session has its accessibility bus

        self.pyatspi = pyatspi
        super().__init__(session, binary, env={"WAYLAND_DISPLAY": SOCKET, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})

        def search():
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.get_process_id() == self.process.pid:
                    return app
            return None
        self.tree = Tree(pyatspi, wait_for(search, "the program on the accessibility bus"))

    def window(self):
        windows = [self.tree.app.getChildAtIndex(i) for i in range(self.tree.app.childCount)]
        return windows[0] if len(windows) == 1 else None

    def has_window(self):
        try:
            return self.window() is not None
        except Exception:  # the application is gone from the bus
            return False

    def ended(self):
        """The exit status, or a failure where the program has not ended within the deadline."""
        try:
            return self.process.wait(timeout=DEADLINE)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program has not ended {DEADLINE:.0f} s after its window was closed") from None


class RemoteInput:
    """Keys and clicks through mutter's remote-desktop service, as from the seat's own keyboard
    and mouse."""

    SESSION = "org.gnome.Mutter.RemoteDesktop.Session"

    def __init__(self):
        from gi.repository import Gio, GLib

        self.GLib = GLib
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        self.path = self.call("/org/gnome/Mutter/RemoteDesktop", "org.gnome.Mutter.RemoteDesktop", "CreateSession")[0]
        self.call(self.path, self.SESSION, "Start")

    def call(self, path, interface, method, args=None):
        return self.bus.call_sync("org.gnome.Mutter.RemoteDesktop", path, interface, method, args, None, 0,
                                  int(DEADLINE * 1000), None).unpack()

    def keys(self, *codes):
        """Presses the keys (Linux input key codes) in order and lets them go in the reverse order."""
        for code, down in [(c, True) for c in codes] + [(c, False) for c in reversed(codes)]:
            self.call(self.path, self.SESSION, "NotifyKeyboardKeycode", self.GLib.Variant("(ub)", (code, down)))

    def click(self, x, y):
        """A left click at a point of the screen: the pointer is sent past the top-left corner,
        where the compositor stops it, and from there to the point."""
        for dx, dy in ((-10 * SCREEN[0], -10 * SCREEN[1]), (x, y)):
            self.call(self.path, self.SESSION, "NotifyPointerMotionRelative", self.GLib.Variant("(dd)", (float(dx), float(dy))))
        for down in (True, False):
            self.call(self.path, self.SESSION, "NotifyPointerButton", self.GLib.Variant("(ib)", (BTN_LEFT, down)))


KEY_LEFTALT, KEY_LEFTMETA, KEY_F4, KEY_UP, BTN_LEFT = 56, 125, 62, 103, 0x110

# Where Qt's own title bar has its close button while the window fills the screen: at the title
# bar's right end (it took clicks from 10 to 26 px left of the screen's edge).
CLOSE_BUTTON_MAXIMISED = (SCREEN[0] - 18, 15)


def flow(binary, compositor):
    with WaylandSession(compositor) as session:
        program = Started(session, binary)
        tree, pyatspi = program.tree, program.pyatspi
        window = wait_for(program.window, "the program's one window in the tree")
        check(window.name == "LORVANTE", f"the window is named {window.name!r}")
        if session.manager:
            # On X11 through Xwayland: the window's outer frame where weston shows it.
            session.find_window().wait_placed()
            print(f"{compositor}: an X11 window, outer frame {session.find_window().outer_geometry()}")
        def fitted():
            x, y, w, h = tree.extents(window)
            framed = OUTER[2] - LARGEST_FRAME[0] <= w < OUTER[2] and OUTER[3] - LARGEST_FRAME[1] <= h < OUTER[3]
            return (x, y, w, h) if framed else None
        try:
            wx, wy, ww, wh = wait_for(fitted, "a client area of 725 x 482 less a frame")
        except Failure as failure:
            raise Failure(f"{failure}; it is {tree.extents(window)[2:]}") from None
        print(f"{compositor}: client area {ww} x {wh}")

        def in_window(rect):
            x, y, w, h = rect
            return (wx + x, wy + y, w, h)

        def at(rect):
            found = [n for n in tree.with_role(pyatspi.ROLE_PUSH_BUTTON)
                     if tree.showing(n) and tree.extents(n) == in_window(rect)]
            return found[0] if len(found) == 1 else None

        answers = sorted(RIGHT_BUTTONS)
        for button in answers:
            node = wait_for(lambda: at(button_rect(button)), f"answer button {button} at {button_rect(button)}")
            check(node.name == CAPTIONS[button - 1], f"button {button} is named {node.name!r}")
            press(tree, node)
            q = question_of(button)
            wait_for(lambda: at(gap_rect(q)) is not None, f"button {button} in the gap of question {q}")

        grade = grade_after(answers)
        tree.press_command(OK)
        wait_for(lambda: any(n.name == grade and tree.showing(n) for n in tree.with_role(pyatspi.ROLE_LABEL)),
                 f"the grade {grade!r}")
        tree.press_command(REVIEW)
        wait_for(lambda: [n.name for n in tree.with_role(pyatspi.ROLE_IMAGE) if tree.showing(n)] == [TICK] * 6,
                 "six ticks after the review")
        tree.press_command(EXIT)
        status = program.ended()
        check(status == 0, f"exit status {status} after 'выход'; standard error: {program.stderr()!r}")
        check(program.stderr() == "", f"the program wrote to standard error: {program.stderr()!r}")


def closes(binary, compositor, runs):
    with WaylandSession(compositor) as session:
        ways = {f"{EXIT!r}": lambda program: program.tree.press_command(EXIT)}
        if compositor == "mutter":
            seat = RemoteInput()

            def keys_to_window(program, *codes):
                # The compositor applies its keys to the window that has the focus: until it has
                # given the new window the focus, they would go to no window at all.
                wait_for(lambda: program.window().getState().contains(program.tree.pyatspi.STATE_ACTIVE),
                         "the window to have the focus")
                seat.keys(*codes)

            ways["the compositor's Alt+F4"] = lambda program: keys_to_window(program, KEY_LEFTALT, KEY_F4)

            def title_bar(program):
                # Maximised (mutter's Super+Up), so that the close button stands at a known place.
                keys_to_window(program, KEY_LEFTMETA, KEY_UP)
                wait_for(lambda: program.tree.extents(program.window())[2] > OUTER[2], "the window maximised")
                # Qt knows the maximised size before mutter shows the window there, so a click can
                # come too early: it is made again, a second apart (never a double click), until
                # the window has gone.
                end = time.monotonic() + DEADLINE
                while program.has_window():
                    check(time.monotonic() < end, "the title bar's close button never closed the window")
                    seat.click(*CLOSE_BUTTON_MAXIMISED)
                    try:
                        wait_for(lambda: not program.has_window(), "the window gone", deadline=1)
                    except Failure:
                        pass
            ways["the title bar's close button"] = title_bar
        hung, failed = {}, []
        for way, close in ways.items():
            hung[way] = 0
            for _ in range(runs):
                program = Started(session, binary)
                wait_for(lambda: program.tree.command(EXIT), f"the window's {EXIT!r}")
                close(program)
                try:
                    status = program.ended()
                    if status != 0:
                        failed.append(f"exit status {status} after {way}; standard error: {program.stderr()!r}")
                except Failure:
                    hung[way] += 1
                    program.process.kill()
                    program.process.wait()
            print(f"{compositor}, closed by {way}: {hung[way]} of {runs} did not end")
        check(not any(hung.values()) and not failed, f"not every program ended: {hung}; {failed}")


def plugins_without_wayland(folder):
    """A plugin folder as on a system without qt6-wayland: every plugin but Wayland's."""
    for entry in os.listdir(QT_PLUGINS):
        source = os.path.join(QT_PLUGINS, entry)
        if entry.startswith("wayland-"):
            continue
        if entry == "platforms":
            os.mkdir(os.path.join(folder, entry))
            for plugin in os.listdir(source):
                if "wayland" not in plugin:
                    os.symlink(os.path.join(source, plugin), os.path.join(folder, entry, plugin))
        else:
            os.symlink(source, os.path.join(folder, entry))


def no_plugin(binary):
    with PrivateSession() as private:
        plugins = os.path.join(private.home, "plugins")
        os.mkdir(plugins)
        plugins_without_wayland(plugins)
        # Qt reads qt.conf beside the program's own file, so the program is copied, not linked.
        copy = os.path.join(private.home, "lorvante")
        shutil.copy(binary, copy)
        with open(os.path.join(private.home, "qt.conf"), "w") as f:
            f.write(f"[Paths]\nPlugins = {plugins}\n")
        env = dict(private.env, WAYLAND_DISPLAY=SOCKET)
        try:
            result = subprocess.run([copy], env=env, stdin=subprocess.DEVNULL, capture_output=True, timeout=DEADLINE)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program has not ended {DEADLINE:.0f} s after starting without Wayland's plugin") from None
        stderr = result.stderr.decode(errors="replace")
        check(result.returncode == 1, f"exit status {result.returncode}, not 1; standard error: {stderr!r}")
        said = 'lorvante: no Qt platform plugin "wayland" (Debian package qt6-wayland); available: '
        check(stderr.count("\n") == 1 and stderr.startswith(said) and "xcb" in stderr,
              f"standard error is not the one line {said!r}…: {stderr!r}")

        # With an X display as well, the program runs on X11 and never needs Wayland's plugin.
        with Session() as session:
            program = Program(session, copy, env={"WAYLAND_DISPLAY": SOCKET})
            session.find_window().wait_placed()
            session.find_window().request_close()
            status = program.wait()
            check(status == 0 and program.stderr() == "",
                  f"on X11 without Wayland's plugin: status {status}, standard error {program.stderr()!r}")


def main():
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    binary, case = sys.argv[1:3]
    if case == "no-plugin":
        return main_guard(lambda: no_plugin(binary))
    if len(sys.argv) < 4:
        raise SystemExit(__doc__)
    compositor = sys.argv[3]
    if case == "flow":
        return main_guard(lambda: flow(binary, compositor))
    if case == "closes":
        runs = int(sys.argv[4]) if len(sys.argv) > 4 else 5
        return main_guard(lambda: closes(binary, compositor, runs))
    raise SystemExit(f"unknown case {case!r}")


if __name__ == "__main__":
    sys.exit(main())
