"""The Windows build under Wine, driven and looked at from outside.

    wine.py --template DIR --probe WINPROBE.exe run TEST.exe
    wine.py --template DIR --probe WINPROBE.exe exe LORVANTE.exe
    wine.py --template DIR --probe WINPROBE.exe e2e LORVANTE.exe CASE

run   a cross-built test program under Wine; its exit status.
exe   the .exe as a file: one stripped file under 20 MB that imports only Windows' own DLLs, with
      the program's icon and version information as Windows reads them.
e2e   the real program on a private X server with openbox, driven with xdotool (CASE is fonts,
      focus, all-right, mixed or wm-close): its frame as Windows reports it, every text in the
      embedded face at the layout's sizes, each answer button's caption whole and the focus seen
      as the Tab key brings the focus to it, answering, grading, review and the marks' exact
      colours, and the way out with exit status 0 and nothing on standard error but Wine's known
      notices.

Every run has a Wine prefix of its own, copied from a template that is made once (DIR) and never
runs with the host's fonts: Wine sees a fontconfig without a single font folder, so that only
Wine's own fonts and what the program brings are there, as on a stock Windows.
"""

import argparse
import fcntl
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

import e2e  # noqa: E402
import glyphs  # noqa: E402
from exercise import (CAPTIONS, EXIT, EXIT_BUTTON, OK, OK_BUTTON, OUTER, REVIEW, TAB_ORDER, TITLE,  # noqa: E402
                      button_rect, grade_after)
from session import DEADLINE, Failure, PrivateSession, check, main_guard, wait_for  # noqa: E402
from xsession import Program, Session  # noqa: E402

# What Wine itself, or the toolkit about something Wine lacks, writes on standard error.
KNOWN_NOTICES = [
    # Debian's wine wrapper, on a machine without the 32-bit half.
    r"it looks like wine32 is missing, you should install it\.",
    r"multiarch needs to be enabled first\.  as root, please",
    r'execute "dpkg --add-architecture i386 && apt-get update &&',
    r'apt-get install wine32:i386"',
    # Wine 8 knows no per-monitor DPI awareness v2 and refuses the request as an invalid
    # parameter; Qt says so and falls back to per-monitor awareness. Windows 10 grants it.
    r"(qt\.qpa\.windows: )?SetProcessDpiAwarenessContext\(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2\) failed: "
    r"COM error 0x57 +\(Invalid parameter\.\)",
]

# Windows' own DLLs, in System32 of every Windows 10: all that lorvante.exe may import.
SYSTEM_DLLS = {
    "advapi32.dll", "authz.dll", "comdlg32.dll", "d3d11.dll", "d3d9.dll", "dwmapi.dll", "dwrite.dll",
    "dxgi.dll", "gdi32.dll", "imm32.dll", "kernel32.dll", "msvcrt.dll", "netapi32.dll", "ole32.dll",
    "oleaut32.dll", "shcore.dll", "shell32.dll", "shlwapi.dll", "user32.dll", "userenv.dll",
    "uxtheme.dll", "version.dll", "winmm.dll", "ws2_32.dll", "wtsapi32.dll", "winspool.drv",
    "mpr.dll", "setupapi.dll", "comctl32.dll", "rpcrt4.dll", "bcrypt.dll", "crypt32.dll",
    "api-ms-win-core-synch-l1-2-0.dll", "api-ms-win-core-winrt-l1-1-0.dll",
    "api-ms-win-core-winrt-string-l1-1-0.dll",
}
MAX_EXE_BYTES = 20_000_000

# Files of a prefix that Wine only reads: the copies share them with the template.
SHARED_SUFFIXES = (".dll", ".exe", ".drv", ".sys", ".acm", ".ax", ".cpl", ".ocx", ".tlb", ".ds", ".msstyles",
                   ".ttf", ".fon", ".nls")


class Wine:
    """A prefix of the run's own in a private session's home (session.PrivateSession, or an X
    session), copied from the template; what selects it goes into the session's environment."""

    def __init__(self, template, session):
        self.template, self.session = template, session

    def __enter__(self):
        env = self.session.env
        fontconfig = os.path.join(self.session.home, "fonts.conf")
        with open(fontconfig, "w") as f:
            f.write(e2e.NO_FONTS.format(cache=os.path.join(self.session.home, "fontconfig-cache")))
        env["FONTCONFIG_FILE"] = fontconfig
        # No installer of Mono or Gecko pops up: the program needs neither.
        env["WINEDLLOVERRIDES"] = "mscoree,mshtml="
        make_template(self.template, env)
        self.prefix = os.path.join(self.session.home, "prefix")
        copy_prefix(self.template, self.prefix)
        env["WINEPREFIX"] = self.prefix
        return self

    def __exit__(self, *exc):
        # The prefix goes with the session's home; its wineserver first.
        for argv in (["wineserver", "-k"], ["wineserver", "-w"]):
            subprocess.run(argv, env=self.session.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           check=False, timeout=DEADLINE)
        return False


def make_template(template, env):
    """Makes the template prefix once; a half-made one (no stamp) is made again."""
    os.makedirs(os.path.dirname(template), exist_ok=True)
    with open(template + ".lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        stamp = os.path.join(template, ".complete")
        if os.path.exists(stamp):
            return
        shutil.rmtree(template, ignore_errors=True)
        env = dict(env, WINEPREFIX=template)
        env.pop("DISPLAY", None)
        subprocess.run(["wineboot", "-i"], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True, timeout=300)
        # wineboot leaves its wineserver running with a desktop that has no display; a program
        # started before it ends would get no window.
        subprocess.run(["wineserver", "-w"], env=env, check=True, timeout=300)
        open(stamp, "w").close()


def copy_prefix(template, prefix):
    """A copy that Wine may change at will: the files it only reads are shared, the rest copied."""
    shutil.rmtree(prefix, ignore_errors=True)

    def copy(src, dst):
        if src.lower().endswith(SHARED_SUFFIXES):
            os.link(src, dst)
        else:
            shutil.copy2(src, dst)
    shutil.copytree(template, prefix, symlinks=True, copy_function=copy,
                    ignore=shutil.ignore_patterns(".complete"))


# Wine's own debug channels: "0123:fixme:channel:function …".
WINE_CHANNEL = r"[0-9a-f]{4}:(fixme|err|warn):[A-Za-z0-9_]+:.*"


def unknown_notices(stderr):
    return [line for line in stderr.splitlines()
            if line.strip() and not any(re.fullmatch(p, line.strip()) for p in KNOWN_NOTICES + [WINE_CHANNEL])]


# --- run ---------------------------------------------------------------------------------------

def run_test(args):
    with PrivateSession() as private, Wine(args.template, private):
        return subprocess.run(["wine", args.binary] + args.rest, env=private.env, stdin=subprocess.DEVNULL,
                              timeout=240).returncode


# --- exe ---------------------------------------------------------------------------------------

def probe(probe_exe, *argv, env):
    """Runs winprobe under Wine; its status and standard output."""
    result = subprocess.run(["wine", probe_exe, *argv], env=env, stdin=subprocess.DEVNULL,
                            capture_output=True, text=True, timeout=DEADLINE * 3)
    return result.returncode, result.stdout


# The icon as the program draws it (app/icongen.cpp's design, on a 48 px grid): a black tile with
# rounded corners from 3 to 45, a green tick through (20, 34); outside the tile, nothing.
ICON_POINTS = {"outside": (1, 1), "tile": (40, 40), "tick": (20, 32)}


def check_exe(args):
    exe = args.binary
    size = os.path.getsize(exe)
    print(f"lorvante.exe: {size} bytes")
    check(size < MAX_EXE_BYTES, f"lorvante.exe is {size} bytes, not under {MAX_EXE_BYTES}")
    headers = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", "-h", exe], capture_output=True, text=True,
                             check=True).stdout
    imports = sorted({m.lower() for m in re.findall(r"DLL Name: (\S+)", headers)})
    print("imports:", " ".join(imports))
    check(imports, "no imports found")
    foreign = [dll for dll in imports if dll not in SYSTEM_DLLS]
    check(not foreign, f"lorvante.exe imports DLLs that are not Windows' own: {foreign}")
    check(".debug" not in headers, "lorvante.exe has debug sections")
    symbols = subprocess.run(["x86_64-w64-mingw32-objdump", "-t", exe], capture_output=True, text=True).stdout
    check("SYMBOL TABLE:\n\n" in symbols or "no symbols" in symbols, "lorvante.exe is not stripped")
    check("subsystem 00000002" in headers.lower() or "(windows gui)" in headers.lower(),
          "lorvante.exe is not a window program (it would open a console)")

    with PrivateSession() as private, Wine(args.template, private):
        env = private.env
        status, out = probe(args.probe, "version", exe, env=env)
        check(status == 0, f"Windows finds no version information in lorvante.exe (status {status})")
        info = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        fixed = re.search(r"^fixed (\S+)", out, re.M)
        print("version:", fixed.group(1) if fixed else None, info)
        check(info.get("ProductName") == "Lorvante", f"product name {info.get('ProductName')!r}")
        check(info.get("OriginalFilename") == "lorvante.exe", f"original file name {info.get('OriginalFilename')!r}")
        check(info.get("FileVersion") == args.version, f"file version {info.get('FileVersion')!r}, not {args.version}")
        check(fixed and fixed.group(1) == args.version + ".0", f"fixed file version {fixed and fixed.group(1)}")
        for size in (16, 32, 48, 256):
            points = {name: (x * size // 48, y * size // 48) for name, (x, y) in ICON_POINTS.items()}
            status, out = probe(args.probe, "icon", exe, str(size),
                                *[f"{x},{y}" for x, y in points.values()], env=env)
            check(status == 0, f"Windows finds no {size} px icon in lorvante.exe (status {status})")
            colours = dict(zip(points, [tuple(int(v) for v in line.split()) for line in out.splitlines()]))
            print(f"icon at {size} px:", colours)
            check(colours["outside"] == (255, 0, 255), f"{size} px icon: not transparent outside the tile")
            r, g, b = colours["tile"]
            check(max(r, g, b) <= 16, f"{size} px icon: the tile is {colours['tile']}, not black")
            r, g, b = colours["tick"]
            check(g >= 160 and r <= 80 and b <= 80, f"{size} px icon: the tick is {colours['tick']}, not green")


# --- e2e ---------------------------------------------------------------------------------------

class WineWindow:
    """The program's window under Wine: Wine's X window is the Windows client area."""

    def __init__(self, session, probe_exe, env):
        self.session, self.probe_exe, self.env = session, probe_exe, env
        self.x = session.find_window(TITLE)

    def windows_rects(self):
        """The window's rectangles as Windows reports them, with "outer": the bounds a user sees.

        Windows 10 draws a window's sizing borders on the left, right and bottom invisible, so a
        window's visible outer bounds are its rectangle less those borders: what DWM reports as
        its extended frame bounds, and what Qt calls the frame geometry. Wine's DWM does not tell,
        so there they are worked out from the sizing borders' metrics."""
        status, out = probe(self.probe_exe, "window", TITLE, env=self.env)
        if status != 0:
            return None
        rects = {}
        for line in out.splitlines():
            name, *values = line.split()
            rects[name] = tuple(int(v) for v in values)
        if "visible" in rects:
            rects["outer"] = rects["visible"]
        else:
            x, y, w, h = rects["frame"]
            bx, by = rects["borders"]
            rects["outer"] = (x + bx, y, w - 2 * bx, h - by)
        return rects

    def wait_placed(self):
        """Waits until Windows has the outer bounds at the layout's place; reports both sides."""
        last = None

        def placed():
            nonlocal last
            last = self.windows_rects()
            return last and last["outer"] == OUTER and self.x.client_geometry() is not None
        try:
            wait_for(placed, f"the window's outer bounds at {OUTER} as Windows reports them")
        except Failure as failure:
            raise Failure(f"{failure}; Windows reports {last}") from None
        client = self.x.client_geometry()
        extents = self.x.frame_extents()
        outer, wclient = last["outer"], last["client"]
        print(f"Windows: outer bounds {outer} (window rectangle {last['frame']} with sizing borders "
              f"{last['borders']}), client area {wclient}: title bar and border above the client "
              f"{wclient[1] - outer[1]} px, left {wclient[0] - outer[0]}, "
              f"right {outer[0] + outer[2] - wclient[0] - wclient[2]}, "
              f"bottom {outer[1] + outer[3] - wclient[1] - wclient[3]}")
        print(f"X: Wine's window {client}; openbox draws around it (left, right, top, bottom) {extents}")
        check(client == wclient, f"Wine's X window {client} is not the Windows client area {wclient}")
        return client


# The answer buttons' captions, by button; the commands' places, by their captions.
ANSWER_CAPTIONS = dict(enumerate(CAPTIONS, 1))
COMMAND_RECTS = {EXIT: EXIT_BUTTON, OK: OK_BUTTON}


def name_of(control):
    return f"answer button {control} ({ANSWER_CAPTIONS[control]})" if control in ANSWER_CAPTIONS else repr(control)


def rect_of(control):
    return button_rect(control) if control in ANSWER_CAPTIONS else COMMAND_RECTS[control]


def tab_to_each_answer(session, window, board):
    """From the board at start, the Tab key pressed once for each control in the keyboard's order,
    round to the first answer button again; the client area with the focus on each answer button
    and the same without it, both by button.

    At start the first answer button has the focus (or none has, while the window is not yet
    active), so every other control shows there as it does without the focus; the first answer
    button shows so once "выход" has it. After each Tab the picture is waited for in which the
    control that takes the focus differs from its look without it and, from the second Tab on,
    the one that gave the focus up is back at that look."""
    start = board.wait_matches("the board at start")
    # The pointer, which lights up a button under it, out of the way on the black background.
    session.x(["xdotool", "mousemove", "--sync", "--window", str(window.id), "5", "5"])
    wait_for(lambda: session.x(["xdotool", "getactivewindow"], check=False).strip() == str(window.id),
             "the window to be the active one")
    chain = [c for c in TAB_ORDER if c != REVIEW]  # the review command shows from the first grading on
    focused, without = {}, {c: start for c in chain[1:]}

    def looks_unfocused(shot, control):
        return shot.crop(rect_of(control)).data == without[control].crop(rect_of(control)).data

    for tabs in range(1, len(chain) + 1):
        gives, takes = chain[tabs - 1], chain[tabs % len(chain)]
        session.x(["xdotool", "key", "Tab"])

        def moved():
            shot = window.client_shot()
            if looks_unfocused(shot, takes) or (tabs > 1 and not looks_unfocused(shot, gives)):
                return None
            return shot
        shot = wait_for(moved, f"the focus to move from {name_of(gives)} to {name_of(takes)} at Tab {tabs}")
        if takes in ANSWER_CAPTIONS:
            focused[takes] = shot
        if takes == EXIT:
            without[chain[0]] = shot
    return focused, {button: without[button] for button in focused}


def check_focus(session, window, board):
    focused, unfocused = tab_to_each_answer(session, window, board)
    problems = []
    for button in sorted(focused):
        measured, found = glyphs.focused_caption(focused[button], unfocused[button], button)
        print(f"{name_of(button)}: " + ", ".join(f"{k} {v}" for k, v in measured.items()))
        problems += [f"{name_of(button)}: {problem}" for problem in found]
    check(not problems, "; ".join(problems))
    print(f"{len(focused)} answer buttons focused by Tab, each with its whole caption and the focus seen")


def run_e2e(args):
    if args.case not in ("fonts", "focus", "wm-close", *e2e.ANSWERS):
        raise SystemExit(f"unknown case {args.case!r}")
    with Session() as session, Wine(args.template, session):
        program = Program(session, args.binary, prefix=["wine"])
        try:
            window = WineWindow(session, args.probe, session.env)
        except Failure as failure:
            # What Wine said, and whether the program is still there, tell a window Wine never
            # made from one it made elsewhere.
            status = program.process.poll()
            raise Failure(f"{failure}; the program {'is still running' if status is None else f'ended with {status}'}"
                          f"; standard error: {program.stderr()[-2000:]!r}") from None
        window.wait_placed()
        board = e2e.Board(window.x)
        if args.case == "fonts":
            shot = board.wait_matches("the board at start")
            texts = glyphs.check_start(shot)
            window.x.click_rect(OK_BUTTON)
            grade = grade_after([])
            shot = board.wait_matches("the grade after OK", e2e.grade_shows(grade))
            texts += glyphs.check_graded(shot, grade)
            print(f"{texts} texts drawn in DejaVu Sans Condensed at their sizes")
        elif args.case == "focus":
            check_focus(session, window.x, board)
        elif args.case == "wm-close":
            e2e.answer_before_close(board)
        else:
            e2e.play(board, e2e.ANSWERS[args.case])
        if args.case == "wm-close":
            window.x.request_close()
        else:
            window.x.click_rect(EXIT_BUTTON)
        status = program.wait(DEADLINE * 2)
        stderr = program.stderr()
        for line in stderr.splitlines():
            print(f"standard error: {line}")
        check(status == 0, f"exit status {status}, not 0; standard error: {stderr!r}")
        check(not unknown_notices(stderr), f"standard error holds more than Wine's known notices: "
                                           f"{unknown_notices(stderr)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--template", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--version", default="1.0.0")
    parser.add_argument("what", choices=["run", "exe", "e2e"])
    parser.add_argument("binary")
    parser.add_argument("rest", nargs="*")
    args = parser.parse_args()
    args.template = os.path.abspath(args.template)
    if args.what == "run":
        return run_test(args)
    if args.what == "exe":
        return main_guard(lambda: check_exe(args))
    check(len(args.rest) == 1, "e2e takes one case")
    args.case = args.rest[0]
    return main_guard(lambda: run_e2e(args))


if __name__ == "__main__":
    sys.exit(main())
