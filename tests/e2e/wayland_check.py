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
import tempfile
import time

from atspi_check import Tree, press
from screen_reader import bus_name_has_owner, start_accessibility_bus
from xsession import (CAPTIONS, DEADLINE, OUTER, RIGHT_BUTTONS, WAYLAND_SOCKET, Failure, Program, Session,
                      become_subreaper, button_rect, check, gap_rect, main_guard, wait_for)

COMPOSITORS = ("weston", "mutter", "weston-xwayland")
SOCKET = WAYLAND_SOCKET
SCREEN = (1024, 768)
QT_PLUGINS = "/usr/lib/x86_64-linux-gnu/qt6/plugins"

# The largest frame a compositor or Qt's own title bar could take from the outer 725 x 482 and
# still leave room for the controls (the rightmost ends at x 707, the lowest at y 417).
LARGEST_FRAME = (725 - 707, 482 - 417)


class WaylandSession(Session):
    """A headless compositor with no X server, a temporary home, the accessibility bus of the
    session bus this runs under, and the processes started in it, all ended with the session."""

    def __init__(self, compositor):
        if compositor not in COMPOSITORS:
            raise SystemExit(f"unknown compositor {compositor!r}; known: {', '.join(COMPOSITORS)}")
        super().__init__(manager=None, screen=SCREEN)
        self.compositor = compositor

    def __enter__(self):
        check("DBUS_SESSION_BUS_ADDRESS" in os.environ, "no session bus: run under dbus-run-session")
        become_subreaper()
        self.home = tempfile.mkdtemp(prefix="lorvante-wayland-")
        self.runtime = runtime = os.path.join(self.home, "runtime")
        os.mkdir(runtime, 0o700)
        self.env = {"PATH": "/usr/bin:/bin", "HOME": self.home, "XDG_RUNTIME_DIR": runtime, "LANG": "C.UTF-8",
                    "DBUS_SESSION_BUS_ADDRESS": os.environ["DBUS_SESSION_BUS_ADDRESS"]}
        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if name in os.environ:
                self.env[name] = os.environ[name]
        try:
            width, height = SCREEN
            if self.compositor == "weston-xwayland":
                # weston with Xwayland, as the X session's manager: the program chooses X11.
                self.manager = "weston"
                self._start_compositor()
            elif self.compositor == "weston":
                argv = ["weston", "--backend=headless-backend.so", f"--socket={SOCKET}", f"--width={width}",
                        f"--height={height}", "--idle-time=0"]
            else:
                argv = ["mutter", "--wayland", "--headless", "--no-x11", f"--wayland-display={SOCKET}",
                        "--virtual-monitor", f"{width}x{height}"]
            if self.manager is None:
                self.start(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            wait_for(lambda: os.path.exists(os.path.join(runtime, SOCKET)), f"{self.compositor}'s Wayland socket")
            start_accessibility_bus(self)
            if self.compositor == "mutter":
                wait_for(lambda: bus_name_has_owner(self.env, "org.gnome.Mutter.RemoteDesktop"),
                         "mutter's remote desktop service")
        except BaseException:
            self.__exit__(None, None, None)
            raise
        os.environ.update(self.env)
        return self


class Started:
    """The program started on the session's Wayland display, and its accessible application."""

    def __init__(self, session, binary):
        import pyatspi  # only once the session has its accessibility bus

        self.pyatspi = pyatspi
        self.stderr_path = os.path.join(session.home, f"stderr-{len(session.processes)}.txt")
        with open(self.stderr_path, "wb") as stderr:
            self.process = session.start([binary], env={"WAYLAND_DISPLAY": SOCKET, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"},
                                         stdout=subprocess.DEVNULL, stderr=stderr)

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

    def command(self, name):
        found = [n for n in self.tree.with_role(self.pyatspi.ROLE_PUSH_BUTTON) if n.name == name and self.tree.showing(n)]
        return found[0] if len(found) == 1 else None

    def press_command(self, name):
        press(self.tree, wait_for(lambda: self.command(name), f"a push button named {name!r}"))

    def stderr(self):
        with open(self.stderr_path, "rb") as f:
            return f.read().decode(errors="replace")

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

        for button in sorted(RIGHT_BUTTONS):
            node = wait_for(lambda: at(button_rect(button)), f"answer button {button} at {button_rect(button)}")
            check(node.name == CAPTIONS[button - 1], f"button {button} is named {node.name!r}")
            press(tree, node)
            q = (button + 1) // 2
            wait_for(lambda: at(gap_rect(q)) is not None, f"button {button} in the gap of question {q}")

        program.press_command("OK")
        wait_for(lambda: any(n.name == "ОТЛИЧНО!" and tree.showing(n) for n in tree.with_role(pyatspi.ROLE_LABEL)),
                 "the grade 'ОТЛИЧНО!'")
        program.press_command("просмотреть ошибки")
        wait_for(lambda: [n.name for n in tree.with_role(pyatspi.ROLE_IMAGE) if tree.showing(n)] == ["верно"] * 6,
                 "six ticks after the review")
        program.press_command("выход")
        status = program.ended()
        check(status == 0, f"exit status {status} after 'выход'; standard error: {program.stderr()!r}")
        check(program.stderr() == "", f"the program wrote to standard error: {program.stderr()!r}")


def closes(binary, compositor, runs):
    with WaylandSession(compositor) as session:
        ways = {"'выход'": lambda program: program.press_command("выход")}
        if compositor == "mutter":
            seat = RemoteInput()
            ways["the compositor's Alt+F4"] = lambda program: seat.keys(KEY_LEFTALT, KEY_F4)

            def title_bar(program):
                # Maximised (mutter's Super+Up), so that the close button stands at a known place.
                seat.keys(KEY_LEFTMETA, KEY_UP)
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
                wait_for(lambda: program.command("выход"), "the window's 'выход'")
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
    home = tempfile.mkdtemp(prefix="lorvante-wayland-")
    try:
        plugins = os.path.join(home, "plugins")
        os.mkdir(plugins)
        plugins_without_wayland(plugins)
        # Qt reads qt.conf beside the program's own file, so the program is copied, not linked.
        copy = os.path.join(home, "lorvante")
        shutil.copy(binary, copy)
        with open(os.path.join(home, "qt.conf"), "w") as f:
            f.write(f"[Paths]\nPlugins = {plugins}\n")
        runtime = os.path.join(home, "runtime")
        os.mkdir(runtime, 0o700)
        env = {"PATH": "/usr/bin:/bin", "HOME": home, "XDG_RUNTIME_DIR": runtime, "LANG": "C.UTF-8",
               "WAYLAND_DISPLAY": SOCKET}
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
    finally:
        shutil.rmtree(home, ignore_errors=True)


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
