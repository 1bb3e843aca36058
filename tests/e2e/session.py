"""The private session every end-to-end test runs in, and what a test needs to wait and fail.

A PrivateSession is a temporary home with its runtime directory, the environment its processes
get (a fixed PATH and locale, the home's own XDG folders, nothing of the caller's but the sanitizer
build's settings), optionally a D-Bus session bus and the accessibility bus on it, and the
processes started in it. Everything it started is ended when it ends, on every path out: it makes
this process a child subreaper, so that even processes whose parents have gone (a bus's activated
services, say) come back to it and can be ended by their ids. The X display (xsession.Session),
the Wayland compositors (wayland_check.py), Orca (screen_reader.py) and Wine (windows/wine.py)
build on it.
"""

import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

DEADLINE = 20.0  # seconds to wait for anything the program or the X server should do
POLL = 0.05


class Failure(Exception):
    """A check about the running program did not hold."""


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(condition, what, deadline=DEADLINE):
    """Polls condition() until it returns something true, which it returns; fails after deadline."""
    end = time.monotonic() + deadline
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise Failure(f"timed out after {deadline:.0f} s waiting for {what}")
        time.sleep(POLL)


def main_guard(run):
    """Runs a test's body: prints what failed and returns status 1 on a failed check."""
    try:
        run()
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    print("passed")
    return 0


def become_subreaper():
    PR_SET_CHILD_SUBREAPER = 36
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)


def _children_of(pid):
    children = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", "rb") as f:
                stat = f.read().decode(errors="replace")
        except OSError:
            continue
        # the name in parentheses may hold spaces and parentheses: the fields follow the last ')'
        fields = stat[stat.rfind(")") + 2:].split()
        if int(fields[1]) == pid:
            children.append(int(entry))
    return children


def descendants(pid=None):
    pid = os.getpid() if pid is None else pid
    found = []
    todo = [pid]
    while todo:
        for child in _children_of(todo.pop()):
            found.append(child)
            todo.append(child)
    return found


def end_descendants():
    """Ends every process this one has started (and those that have fallen to it), by id."""
    for sig in (signal.SIGTERM, signal.SIGKILL):
        pids = descendants()
        if not pids:
            return
        for pid in pids:
            try:
                os.kill(pid, sig)
            except ProcessLookupError:
                pass
        end = time.monotonic() + 5
        while time.monotonic() < end:
            try:
                while os.waitpid(-1, os.WNOHANG)[0]:
                    pass
            except ChildProcessError:
                pass
            if not descendants():
                return
            time.sleep(POLL)


def bus_name_has_owner(env, name):
    result = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                             "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", f"string:{name}"],
                            env=env, capture_output=True, text=True, timeout=DEADLINE)
    return "boolean true" in result.stdout


class PrivateSession:
    """A temporary home, the environment of the processes started in it, and those processes.

    bus            None: no session bus (DBUS_SESSION_BUS_ADDRESS unset, as in a bare X session);
                   "own": a session bus of the session's own, as a desktop has one, started once
                   what the subclass starts is up (unless that needed one earlier);
                   "outer": the one this process runs under (dbus-run-session)
    accessibility  the accessibility bus on the session bus, started last
    """

    def __init__(self, bus=None, accessibility=False):
        if bus not in (None, "own", "outer"):
            raise SystemExit(f"unknown session bus {bus!r}")
        self.bus = bus
        self.accessibility = accessibility
        self.processes = []

    def __enter__(self):
        if self.bus == "outer":
            check("DBUS_SESSION_BUS_ADDRESS" in os.environ, "no session bus: run under dbus-run-session")
        become_subreaper()
        self.home = tempfile.mkdtemp(prefix="lorvante-e2e-")
        self.runtime = os.path.join(self.home, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.env = {
            "PATH": "/usr/bin:/bin",
            "HOME": self.home,
            "XDG_RUNTIME_DIR": self.runtime,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "LANG": "C.UTF-8",
        }
        # The sanitizer build's settings reach the program too.
        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if name in os.environ:
                self.env[name] = os.environ[name]
        if self.bus == "outer":
            self.env["DBUS_SESSION_BUS_ADDRESS"] = os.environ["DBUS_SESSION_BUS_ADDRESS"]
        try:
            self._begin()
            if self.bus == "own" and "DBUS_SESSION_BUS_ADDRESS" not in self.env:
                self.start_session_bus()
            if self.accessibility:
                self._start_accessibility_bus()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def _begin(self):
        """What a kind of session starts before its buses: a display, say."""

    def __exit__(self, *exc):
        for p in reversed(self.processes):
            if p.poll() is None:
                p.terminate()
        for p in reversed(self.processes):
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
        end_descendants()
        shutil.rmtree(self.home, ignore_errors=True)
        return False

    def start(self, argv, env=None, unset=(), **kwargs):
        """Starts a process with the session's environment, with `env` added and `unset` taken out."""
        environment = {k: v for k, v in dict(self.env, **(env or {})).items() if k not in unset}
        p = subprocess.Popen(argv, env=environment, stdin=subprocess.DEVNULL, **kwargs)
        self.processes.append(p)
        return p

    def own_font_cache(self):
        """The system's fontconfig configuration with its cache in the session's home, built
        before anything runs: fontconfig then finds every cache up to date and writes none,
        whatever state the system's own caches are in (as root, a start after fonts were installed
        would bring the system's cache up to date)."""
        with open("/etc/fonts/fonts.conf") as f:
            system = f.read()
        cache = os.path.join(self.home, "fontconfig-cache")
        config = re.sub(r"<cachedir[^>]*>[^<]*</cachedir>\s*", "", system)
        config = config.replace("<include ignore_missing=\"yes\">conf.d</include>",
                                f"<include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n\t<cachedir>{cache}</cachedir>")
        check(cache in config, "the system's fonts.conf does not include conf.d as expected")
        path = os.path.join(self.home, "fonts.conf")
        with open(path, "w") as f:
            f.write(config)
        self.env["FONTCONFIG_FILE"] = path
        result = subprocess.run(["fc-cache"], env=self.env, stdin=subprocess.DEVNULL, capture_output=True,
                                text=True, timeout=120)
        check(result.returncode == 0, f"fc-cache failed: {result.stderr.strip()}")
        check(os.listdir(cache), "fc-cache wrote no cache")

    def start_session_bus(self):
        """A D-Bus session bus of the session's own; its address."""
        read_end, write_end = os.pipe()
        self.start(["dbus-daemon", "--session", "--nofork", "--nosyslog", f"--print-address={write_end}"],
                   pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end, "rb") as r:
            address = r.readline().decode().strip()
        check(address, "the session bus gave no address")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        return address

    def _start_accessibility_bus(self):
        """Started here (not by bus activation) so that it ends with the session."""
        self.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: bus_name_has_owner(self.env, "org.a11y.Bus"), "the accessibility bus")

    def share_environment(self):
        """This process takes the session's environment, for the clients it is itself (pyatspi,
        Gio), which find their display and buses there."""
        os.environ.update(self.env)
