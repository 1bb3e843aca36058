"""The real program on a private X display, driven and looked at from outside.

One module for the end-to-end tests and the screenshot script: a private Xvfb with a window
manager (openbox, xfwm4, mutter), or a Wayland compositor that is the X server and the window
manager at once (weston, mutter), in a private session; the program started in it, its window
found by title, clicks at points of its client area, the screen as RGB pixels, PNG files. What
differs from one window manager to the next is in the table MANAGERS. A session starts the program
only once its window manager frames new windows: a manager that has claimed the screen may still
be starting, and openbox loses a window mapped in that time, which then never shows.
"""

import glob
import os
import re
import shutil
import struct
import subprocess
import tempfile
import time
import zlib
from dataclasses import dataclass
from typing import Callable, Optional

from Xlib import X, Xatom, Xutil
from Xlib import display as xdisplay

from exercise import BLACK, OUTER, TITLE
from session import DEADLINE, POLL, Failure, PrivateSession, check, wait_for

SCREEN_WIDTH = 1024
SCREEN_HEIGHT = 768

WAYLAND_SOCKET = "wayland-lorvante"


def centre(rect):
    x, y, w, h = rect
    return (x + w // 2, y + h // 2)


class Screenshot:
    """The whole screen as 8-bit RGB."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def pixels(self, rect):
        x0, y0, w, h = rect
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                yield (x, y), self.pixel(x, y)

    def count(self, rect, predicate):
        return sum(1 for _, p in self.pixels(rect) if predicate(p))

    def find_run(self, colour, length):
        """The first point, row by row, where length pixels of the colour follow one another."""
        run = bytes(colour) * length
        for y in range(self.height):
            row = self.data[y * self.width * 3:(y + 1) * self.width * 3]
            at = row.find(run)
            while at != -1 and at % 3:
                at = row.find(run, at + 1)
            if at != -1:
                return (at // 3, y)
        return None

    def crop(self, rect):
        x0, y0, w, h = rect
        rows = [self.data[((y0 + y) * self.width + x0) * 3:((y0 + y) * self.width + x0 + w) * 3] for y in range(h)]
        return Screenshot(w, h, b"".join(rows))

    def write_png(self, path):
        raw = b"".join(b"\0" + self.data[y * self.width * 3:(y + 1) * self.width * 3] for y in range(self.height))

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

        png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
               + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
        with open(path, "wb") as f:
            f.write(png)


class Window:
    """The program's top-level window, as the X server and the window manager see it."""

    def __init__(self, session, wid):
        self.session, self.id = session, wid

    def client_geometry(self):
        """(x, y, width, height) of the client area on the screen, or None while it is not viewable."""
        out = self.session.x(["xwininfo", "-id", str(self.id)], check=False)
        if "IsViewable" not in out:
            return None
        values = {}
        for key, name in (("x", "Absolute upper-left X"), ("y", "Absolute upper-left Y"),
                          ("w", "Width"), ("h", "Height")):
            m = re.search(rf"^\s*{name}:\s*(-?\d+)", out, re.M)
            if not m:
                return None
            values[key] = int(m.group(1))
        return (values["x"], values["y"], values["w"], values["h"])

    def frame_extents(self):
        """(left, right, top, bottom) as the window manager has set them, or None."""
        out = self.session.x(["xprop", "-id", str(self.id), "_NET_FRAME_EXTENTS"], check=False)
        m = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", out)
        return tuple(int(v) for v in m.groups()) if m else None

    def outer_geometry(self):
        if self.session.wm.frame_shadow is not None:
            return self._outer_from_frame_window(self.session.wm.frame_shadow)
        client, extents = self.client_geometry(), self.frame_extents()
        if not client or not extents:
            return None
        x, y, w, h = client
        left, right, top, bottom = extents
        return (x - left, y - top, w + left + right, h + top + bottom)

    def _outer_from_frame_window(self, shadow):
        """For a manager that sets no _NET_FRAME_EXTENTS. The frame's size is its frame window's,
        less the shadow that the frame window holds on every side. Where the frame stands is its
        frame window's place; or, for weston, which keeps every frame window at (0, 0) in X
        wherever it shows the window, it is read off weston's own picture of the screen, at the
        top-left corner of the black client area, less the frame's left and top margins."""
        if self.session.wm.frame_window_placed:
            out = self.session.x(["xwininfo", "-id", str(self.frame_window())], check=False) if self.frame_window() else ""
            found = [re.search(rf"^\s*{name}:\s*(-?\d+)", out, re.M)
                     for name in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")]
            if not all(found):
                return None
            x, y, w, h = (int(m.group(1)) for m in found)
            return (x + shadow, y + shadow, w - 2 * shadow, h - 2 * shadow)
        values = {}
        for wid, names in ((self.id, ("Relative upper-left X", "Relative upper-left Y", "Width")),
                           (self.frame_window(), ("Width", "Height"))):
            out = self.session.x(["xwininfo", "-id", str(wid)], check=False) if wid else ""
            for name in names:
                m = re.search(rf"^\s*{name}:\s*(-?\d+)", out, re.M)
                if not m:
                    return None
                values[(wid, name)] = int(m.group(1))
        left, top = (values[(self.id, f"Relative upper-left {axis}")] - shadow for axis in "XY")
        width, height = (values[(self.frame_window(), name)] - 2 * shadow for name in ("Width", "Height"))
        client = self.session.weston_screenshot().find_run(BLACK, values[(self.id, "Width")])
        return (client[0] - left, client[1] - top, width, height) if client else None

    def frame_window(self):
        """The window the client is a child of: a manager's frame window, or the root window."""
        tree = self.session.x(["xwininfo", "-children", "-id", str(self.id)], check=False)
        m = re.search(r"Parent window id: (0x[0-9a-f]+)", tree)
        return int(m.group(1), 16) if m else None

    def wait_placed(self, outer=OUTER):
        """Waits until the outer frame stands at outer; returns the client area's geometry."""
        try:
            wait_for(lambda: self.outer_geometry() == outer, f"the window's outer frame at {outer}")
        except Failure as failure:
            raise Failure(f"{failure}; it is at {self.outer_geometry()} "
                          f"(client {self.client_geometry()}, extents {self.frame_extents()})") from None
        return self.client_geometry()

    def origin(self):
        geometry = self.client_geometry()
        check(geometry is not None, "the window is not viewable")
        return geometry[:2]

    def to_screen(self, rect):
        ox, oy = self.origin()
        x, y, w, h = rect
        return (ox + x, oy + y, w, h)

    def click(self, x, y):
        """A left click at a point of the client area."""
        self.session.x(["xdotool", "mousemove", "--sync", "--window", str(self.id), str(x), str(y),
                        "click", "1"])

    def click_rect(self, rect):
        self.click(*centre(rect))

    def request_close(self):
        """The window manager's close request, as its close button or Alt+F4 would send it."""
        self.session.x(["wmctrl", "-i", "-c", hex(self.id)])

    def screenshot(self):
        """The window's outer frame, cut out of the screen."""
        return self.session.screenshot().crop(self.outer_geometry())

    def client_shot(self):
        """The client area's pixels, at client coordinates: cut out of the screen, or, under a
        compositing manager, the window's own picture, which the manager's view of the screen
        on Xvfb (mutter's, drawn through OpenGL in software) does not always follow."""
        geometry = self.client_geometry()
        check(geometry is not None, "the window is not viewable")
        x, y, w, h = geometry
        if not self.session.wm.compositing:
            return self.session.screenshot().crop(geometry)
        data = self.session.capture(["-window", str(self.id)])
        check(len(data) == w * h * 3, f"a picture of the window of {len(data)} bytes, not {w} x {h} x 3")
        return Screenshot(w, h, data)


# --- the window managers ------------------------------------------------------------------------

@dataclass(frozen=True)
class Manager:
    """How a session runs one window manager, as a desktop has it."""

    command: Optional[list] = None  # with {width} and {height} of the screen, for a compositor
    session_bus: bool = False       # it keeps its settings on the session bus, started before it
    prepare: Optional[Callable] = None  # set-up in the session's home before it starts
    # A Wayland compositor that runs Xwayland for X clients and is their window manager: the
    # line of its log that names the X display, the display in its group.
    xwayland: Optional[str] = None
    xauthority: Optional[str] = None  # its X authority file in the runtime directory, where it asks for one
    compositing: bool = False       # it draws the screen itself from the windows' own pictures
    # A second theme, with other frame margins, for a frame that changes while the window is
    # open; and how a user picks it.
    other_theme: Optional[str] = None
    pick_theme: Optional[Callable] = None
    # The key that takes the active window's decorations off and puts them back: as the
    # manager's configuration names it, as xdotool does.
    decorations_key: Optional[tuple] = None
    # No _NET_FRAME_EXTENTS: the frame is measured from the frame window, which holds a shadow
    # of this many pixels on every side; and which stands in X where it shows, or (weston) at
    # (0, 0) wherever it shows.
    frame_shadow: Optional[int] = None
    frame_window_placed: bool = False
    # How it takes over the screen from a manager that is running.
    replace: Optional[list] = None
    # How many requests to move or resize a new window it drops (the tests' own manager).
    drops: int = 0


# Not with Ctrl: the server keeps Ctrl+Alt+F keys for itself.
OPENBOX_DECORATIONS_KEY = ("A-F12", "alt+F12")


def _openbox_configuration(session):
    """The system's configuration, in the session's own home, where a theme can be changed, with
    a key for the manager's own "ToggleDecorations", which the default configuration binds to none."""
    config = os.path.join(session.env["XDG_CONFIG_HOME"], "openbox")
    os.makedirs(config)
    with open("/etc/xdg/openbox/rc.xml") as f:
        rc = f.read()
    rc = rc.replace("<keyboard>", f'<keyboard>\n  <keybind key="{OPENBOX_DECORATIONS_KEY[0]}">'
                    '<action name="ToggleDecorations"/></keybind>', 1)
    with open(os.path.join(config, "rc.xml"), "w") as f:
        f.write(rc)


def _openbox_without_focus_new(session):
    """As _openbox_configuration, with "focusNew" off: openbox gives a new window the focus only
    where the window asks to be activated."""
    _openbox_configuration(session)
    rc = os.path.join(session.env["XDG_CONFIG_HOME"], "openbox", "rc.xml")
    with open(rc) as f:
        text = f.read()
    check("<focusNew>yes</focusNew>" in text, "the system's openbox configuration has no <focusNew>yes</focusNew>")
    with open(rc, "w") as f:
        f.write(text.replace("<focusNew>yes</focusNew>", "<focusNew>no</focusNew>", 1))


def _openbox_theme(session, name):
    rc = os.path.join(session.env["XDG_CONFIG_HOME"], "openbox", "rc.xml")
    with open(rc) as f:
        text = f.read()
    with open(rc, "w") as f:
        f.write(re.sub(r"(<theme>\s*<name>)[^<]*(</name>)", rf"\g<1>{name}\g<2>", text, 1))
    session.x(["openbox", "--reconfigure"])


def _xfwm4_theme(session, name):
    session.x(["xfconf-query", "-c", "xfwm4", "-p", "/general/theme", "-n", "-t", "string", "-s", name])


def _mutter_theme(session, font):
    # mutter draws its title bars in the desktop's theme; a larger title bar font makes them taller.
    for key, value in (("titlebar-uses-system-font", "false"), ("titlebar-font", font)):
        session.x(["gsettings", "set", "org.gnome.desktop.wm.preferences", key, value])


def _fluxbox_configuration(session):
    """Its own settings in the session's home, where its style draws no wallpaper: the default
    one runs fbsetbg, which fails on a bare X server and says so in a message window that can
    stand over the program's."""
    folder = os.path.join(session.home, ".fluxbox")
    os.makedirs(folder, exist_ok=True)
    overlay = os.path.join(folder, "overlay")
    with open(overlay, "w") as f:
        f.write("background: none\n")
    with open(os.path.join(folder, "init"), "w") as f:
        f.write(f"session.styleOverlay: {overlay}\n")


def _icewm_theme(session, name):
    folder = os.path.join(session.home, ".icewm")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "theme"), "w") as f:
        f.write(f'Theme="{name}"\n')
    session.x(["icewm", "--restart"])


MANAGERS = {
    "openbox": Manager(command=["openbox", "--sm-disable"], prepare=_openbox_configuration,
                       replace=["openbox", "--replace", "--sm-disable"],
                       other_theme="Natura", pick_theme=_openbox_theme, decorations_key=OPENBOX_DECORATIONS_KEY),
    "openbox-focus-new-off": Manager(command=["openbox", "--sm-disable"], prepare=_openbox_without_focus_new),
    # xfwm4 keeps its settings in xfconfd, which D-Bus starts on the session bus.
    "xfwm4": Manager(command=["xfwm4", "--compositor=off", "--sm-client-disable"], session_bus=True,
                     other_theme="Default-hdpi", pick_theme=_xfwm4_theme),
    # GNOME's manager as an X11 window manager; its settings through dconf on the session bus.
    "mutter": Manager(command=["mutter", "--x11", "--replace", "--sm-disable"], session_bus=True, compositing=True,
                      other_theme="DejaVu Sans Bold 24", pick_theme=_mutter_theme),
    # weston draws with pixman, not into nothing, and runs with --debug for its screenshooter.
    "weston": Manager(command=["weston", "--backend=headless-backend.so", "--use-pixman", "--debug", "--xwayland",
                               f"--socket={WAYLAND_SOCKET}", "--width={width}", "--height={height}", "--idle-time=0"],
                      xwayland=r"xserver listening on display (:\d+)", compositing=True, frame_shadow=32),
    # fluxbox 1.3 keeps _NET_FRAME_EXTENTS as they were when its style changes (its title bar
    # grows, and the client area moves down by as much): no other theme here.
    "fluxbox": Manager(command=["fluxbox"], prepare=_fluxbox_configuration),
    # icewm takes another theme by restarting itself, and frames every window anew.
    "icewm": Manager(command=["icewm"], other_theme="icedesert/default.theme", pick_theme=_icewm_theme,
                     replace=["icewm", "--replace"]),
    # The tests' own manager whose frame window follows the client's resize half a second late
    # (lagging_wm.py), as weston's can on a busy machine.
    "lagging": Manager(command=["/usr/bin/python3", "-B", os.path.join(os.path.dirname(os.path.abspath(__file__)), "lagging_wm.py"), "0.5"],
                       frame_shadow=0, frame_window_placed=True),
    # The tests' own manager that drops the first one, two or three requests to move or resize a
    # framed window (dropping_wm.py), as openbox can while it takes over the screen.
    **{f"dropping-{drops}": Manager(command=["/usr/bin/python3", "-B", os.path.join(os.path.dirname(os.path.abspath(__file__)), "dropping_wm.py"), str(drops)],
                                    drops=drops)
       for drops in (1, 2, 3)},
    # The tests' own manager that, asked to, frames a window anew and carries out its fit to that
    # frame only once it has framed it yet again (reframing_wm.py).
    "reframing": Manager(command=["/usr/bin/python3", "-B", os.path.join(os.path.dirname(os.path.abspath(__file__)), "reframing_wm.py")]),
    # Headless GNOME on Wayland; mutter lets only clients with the key in its authority file onto
    # its Xwayland.
    "mutter-wayland": Manager(command=["mutter", "--wayland", "--headless", "--virtual-monitor", "{width}x{height}",
                                       f"--wayland-display={WAYLAND_SOCKET}"], session_bus=True,
                              xwayland=r"Using public X11 display (:\d+)", xauthority=".mutter-Xwaylandauth.*",
                              compositing=True, other_theme="DejaVu Sans Bold 24", pick_theme=_mutter_theme),
}

BARE = Manager()  # an X server without a window manager


# --- the session -------------------------------------------------------------------------------

class Session(PrivateSession):
    """A private session with an X display and a window manager.

    manager  one of MANAGERS, or None for a bare X server
    screen   the screen's size in pixels
    panel    the height of a panel along the screen's bottom edge, which the work area leaves out
    bus, accessibility  as for a PrivateSession
    """

    def __init__(self, manager="openbox", screen=(SCREEN_WIDTH, SCREEN_HEIGHT), panel=0, **buses):
        if manager is not None and manager not in MANAGERS:
            raise SystemExit(f"unknown window manager {manager!r}; known: {', '.join(MANAGERS)}")
        super().__init__(**buses)
        self.manager = manager
        self.wm = MANAGERS[manager] if manager else BARE
        self.screen_size = screen
        self.panel = panel
        self.xlib = None

    def _begin(self):
        if self.wm.xwayland:
            self._start_compositor()
        else:
            self._start_x()
            self._first_key()
        self.xlib = xdisplay.Display(self.display)
        if self.manager:
            if not self.wm.xwayland:
                self._start_window_manager()
            self._wait_manager_frames()
        if self.panel:
            self._start_panel()

    def __exit__(self, *exc):
        if self.xlib is not None:
            self.xlib.close()
            self.xlib = None
        return super().__exit__(*exc)

    def _start_x(self):
        read_end, write_end = os.pipe()
        width, height = self.screen_size
        xvfb = self.start(["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-noreset",
                           "-screen", "0", f"{width}x{height}x24"],
                          pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as r:
            while not number.endswith(b"\n"):
                byte = r.read(1)
                if not byte:
                    raise Failure(f"Xvfb gave no display number (status {xvfb.poll()})")
                number += byte
        self.display = ":" + number.decode().strip()
        self.env["DISPLAY"] = self.display

    def _start_compositor(self):
        """A headless Wayland compositor, which starts Xwayland for X clients: the display that it
        names in its log."""
        log = os.path.join(self.home, "compositor.log")
        width, height = self.screen_size
        if self.wm.session_bus:
            self.start_session_bus()
        with open(log, "wb") as f:
            self.start([arg.format(width=width, height=height) for arg in self.wm.command],
                       stdout=f, stderr=subprocess.STDOUT)

        def display():
            try:
                with open(log, errors="replace") as f:
                    m = re.search(self.wm.xwayland, f.read())
            except FileNotFoundError:
                return None
            return m.group(1) if m else None
        try:
            self.display = wait_for(display, f"{self.manager} to name its X display")
        except Failure as failure:
            with open(log, errors="replace") as f:
                tail = f.read()[-600:]
            raise Failure(f"{failure}; its log ends: {tail!r}") from None
        self.env["DISPLAY"] = self.display
        if self.wm.xauthority:
            pattern = os.path.join(self.runtime, self.wm.xauthority)
            self.env["XAUTHORITY"] = wait_for(lambda: next(iter(glob.glob(pattern)), None),
                                              f"{self.manager}'s X authority file")
            os.environ["XAUTHORITY"] = self.env["XAUTHORITY"]
        self.env["WAYLAND_DISPLAY"] = WAYLAND_SOCKET

    def _first_key(self):
        """The first key xdotool sends comes from the server's XTEST keyboard, not from its core
        keyboard, and the switch tells every client that the keyboard mapping changed. A window
        manager then drops and grabs its key bindings again, one round trip each, and a key that
        arrives meanwhile (Alt+F4's F4) goes to the window instead. So the switch is made here,
        before there is a window manager, with a key that does nothing."""
        self.x(["xdotool", "key", "shift"])

    def _start_window_manager(self):
        if self.wm.session_bus:
            self.start_session_bus()
        if self.wm.prepare:
            self.wm.prepare(self)
        self.start(self.wm.command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: "window id" in self.x(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False),
                 f"{self.manager} to manage the screen")

    def _wait_manager_frames(self):
        """Waits until the window manager frames a new window: a probe window of the session's own
        is mapped, again each half second that it has not been framed (a manager still starting
        may lose the request), until the manager has put it into a frame."""
        root = self.xlib.screen().root
        probe = root.create_window(0, 0, 10, 10, 0, X.CopyFromParent)
        probe.set_wm_name("lorvante-e2e probe")
        end = time.monotonic() + DEADLINE
        try:
            while time.monotonic() < end:
                probe.map()
                self.xlib.sync()
                again = time.monotonic() + 0.5
                while time.monotonic() < min(again, end):
                    if probe.query_tree().parent != root:
                        return
                    time.sleep(POLL)
                probe.unmap()
            raise Failure(f"{self.manager} framed no window in {DEADLINE:.0f} s")
        finally:
            # Unmapped, not destroyed: python-xlib would give its id at once to the next window
            # (the panel), and the manager, still at the probe's events, mistook the one for the other.
            probe.unmap()
            self.xlib.sync()

    def _start_panel(self):
        """A dock along the bottom edge, as a desktop's panel: it reserves its strip of the screen,
        which the window manager leaves out of the work area."""
        width, height = self.screen_size
        root = self.xlib.screen().root
        panel = root.create_window(0, height - self.panel, width, self.panel, 0, X.CopyFromParent,
                                   background_pixel=self.xlib.screen().white_pixel)
        atom = self.xlib.intern_atom
        panel.change_property(atom("_NET_WM_WINDOW_TYPE"), Xatom.ATOM, 32, [atom("_NET_WM_WINDOW_TYPE_DOCK")])
        panel.change_property(atom("_NET_WM_STRUT"), Xatom.CARDINAL, 32, [0, 0, 0, self.panel])
        panel.change_property(atom("_NET_WM_STRUT_PARTIAL"), Xatom.CARDINAL, 32,
                              [0, 0, 0, self.panel, 0, 0, 0, 0, 0, 0, 0, width - 1])
        # Placed by its own word: without it openbox may put the panel where it likes, across the
        # middle of the screen, over the program's window.
        panel.set_wm_normal_hints(flags=Xutil.USPosition | Xutil.USSize | Xutil.PPosition | Xutil.PSize,
                                  x=0, y=height - self.panel, width=width, height=self.panel)
        panel.map()
        self.xlib.sync()

        def where():
            geometry = panel.get_geometry()
            at = panel.translate_coords(root, 0, 0)
            return (-at.x, -at.y, geometry.width, geometry.height)
        try:
            wait_for(lambda: where() == (0, height - self.panel, width, self.panel), "the panel along the bottom edge")
        except Failure:
            raise Failure(f"the panel stands at {where()}")
        wait_for(lambda: self.work_area() == (0, 0, width, height - self.panel),
                 f"a work area without the panel's {self.panel} px")

    def work_area(self):
        """The work area of the first desktop, as the window manager gives it, or None."""
        out = self.x(["xprop", "-root", "_NET_WORKAREA"], check=False)
        m = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", out)
        return tuple(int(v) for v in m.groups()) if m else None

    def change_theme(self):
        """Has the window manager draw its frames in another theme, as a user who picks one."""
        check(self.wm.pick_theme, f"{self.manager} has no other theme here")
        self.wm.pick_theme(self, self.wm.other_theme)

    def manager_check_window(self):
        """The window on which the running manager names itself (_NET_SUPPORTING_WM_CHECK), or None."""
        m = re.search(r"window id # (0x[0-9a-f]+)", self.x(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False))
        return int(m.group(1), 16) if m else None

    def replace_manager(self, name):
        """Another window manager takes over the screen from the running one, as a user who
        starts it with --replace."""
        other = MANAGERS[name]
        check(other.replace, f"{name} cannot take over from another manager")
        if other.prepare:
            other.prepare(self)
        self.start(other.replace, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def toggle_decorations(self):
        """Has the window manager take the active window's decorations off, or put them back."""
        check(self.wm.decorations_key, f"{self.manager} cannot switch decorations")
        self.x(["xdotool", "key", "--clearmodifiers", self.wm.decorations_key[1]])

    def x(self, argv, check=True):
        """Runs an X client on the display; its standard output."""
        result = subprocess.run(argv, env=self.env, stdin=subprocess.DEVNULL, capture_output=True,
                                text=True, timeout=DEADLINE)
        if check and result.returncode != 0:
            raise Failure(f"{' '.join(argv)} failed with status {result.returncode}: {result.stderr.strip()}")
        return result.stdout

    def capture(self, what):
        """A picture taken with ImageMagick's import, as 8-bit RGB bytes."""
        return subprocess.run(["/usr/bin/import", "-silent"] + what + ["-depth", "8", "rgb:-"],
                              env=self.env, stdin=subprocess.DEVNULL, capture_output=True, timeout=DEADLINE,
                              check=True).stdout

    def weston_screenshot(self):
        """The screen as weston shows it, taken with its own screenshooter (weston runs with
        --debug for that, and draws with pixman, not into nothing)."""
        folder = tempfile.mkdtemp(dir=self.home)
        try:
            subprocess.run(["weston-screenshooter"], env=self.env, cwd=folder, stdin=subprocess.DEVNULL,
                           capture_output=True, timeout=DEADLINE, check=True)
            shots = glob.glob(os.path.join(folder, "*.png"))
            check(len(shots) == 1, f"weston's screenshooter left {len(shots)} pictures")
            data = subprocess.run(["/usr/bin/convert", shots[0], "-depth", "8", "rgb:-"], capture_output=True,
                                  timeout=DEADLINE, check=True).stdout
        finally:
            shutil.rmtree(folder, ignore_errors=True)
        width, height = self.screen_size
        check(len(data) == width * height * 3, f"weston's screenshot of {len(data)} bytes")
        return Screenshot(width, height, data)

    def screenshot(self):
        data = self.capture(["-window", "root"])
        width, height = self.screen_size
        check(len(data) == width * height * 3, f"a screenshot of {len(data)} bytes")
        return Screenshot(width, height, data)

    def find_window(self, title=TITLE):
        def search():
            # xdotool walks the window tree one level at a time: a window that the manager
            # reparents into its frame meanwhile can be met twice, under both parents.
            ids = self.x(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"], check=False).split()
            return sorted({int(i) for i in ids})
        ids = wait_for(search, f"a window titled {title!r}")
        check(len(ids) == 1, f"{len(ids)} windows titled {title!r}")
        return Window(self, ids[0])


class Program:
    """The program, started in a session, with its standard error kept."""

    def __init__(self, session, binary, prefix=(), env=None, unset=()):
        self.session = session
        self.stderr_path = os.path.join(session.home, f"stderr-{len(session.processes)}.txt")
        self.stderr_file = open(self.stderr_path, "wb")
        self.process = session.start(list(prefix) + [binary], env=env, unset=unset, stdout=subprocess.DEVNULL,
                                     stderr=self.stderr_file)

    def wait(self, deadline=DEADLINE):
        try:
            status = self.process.wait(timeout=deadline)
        except subprocess.TimeoutExpired:
            # Whether the close never reached it or it hangs on its way out.
            shown = self.session.x(["xdotool", "search", "--onlyvisible", "--name", f"^{TITLE}$"], check=False).split()
            raise Failure(f"the program has not ended {deadline:.0f} s later; its window "
                          f"{'still shows' if shown else 'is gone'}") from None
        self.stderr_file.close()
        return status

    def stderr(self):
        if not self.stderr_file.closed:
            self.stderr_file.flush()
        with open(self.stderr_path, "rb") as f:
            return f.read().decode(errors="replace")


# Colours as a screenshot shows them.

def is_black(p):
    return p == BLACK


def is_red(p):
    return p[0] >= 200 and p[1] <= 60 and p[2] <= 60


def is_face(p):
    """The light face of a push button."""
    return min(p) >= 180


def bounding_box(shot, rect, predicate):
    """The smallest rectangle around the pixels of rect for which predicate holds, or None."""
    xs, ys = [], []
    for (x, y), p in shot.pixels(rect):
        if predicate(p):
            xs.append(x)
            ys.append(y)
    if not xs:
        return None
    return (min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)
