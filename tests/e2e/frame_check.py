"""The window's outer frame under a window manager, driven from outside as a user or a pager would.

    /usr/bin/python3 frame_check.py LORVANTE_BINARY CHECK MANAGER [NEXT]

MANAGER is one of xsession.MANAGERS. CHECK is one of:
  states     on a 1024 x 768 screen: the outer frame 725 x 482 at (192, 114) at start; maximised it
             fills the work area and every control keeps its place; restored it is back; minimised
             and restored too; no ConfigureNotify over an idle second; a new frame theme, and the
             outer frame is the same again (where the manager has another theme); where the
             manager can, its decorations taken off and
             put back, and the outer frame is the same each time; moved towards (299, 200), then
             maximised and restored, it is back where it was moved to; closed with "выход", exit
             status 0, nothing on stderr
  small      on 800 x 600, and on 1024 x 600 with a 40 px panel: the whole outer frame lies inside
             the work area, as near to (192, 114) as that allows
  tiny       on 640 x 480: the window cannot fit, but its outer top-left corner and title bar lie
             inside the work area
  settles    the outer frame at (192, 114) once the manager has done, and still there, without a
             ConfigureNotify, a second later
  dropped    under the tests' own manager that drops the first requests to move or resize a new
             window (dropping-1, -2, -3): the outer frame at (192, 114) all the same, once as many
             requests as the manager drops were dropped
  reframed   under the tests' own manager that carries out the window's fit to a new frame only
             once it has framed it yet again (reframing): the outer frame at (192, 114) in the
             last frame all the same
  replaced   moved by its title bar towards (299, 180), then the manager NEXT takes over from
             MANAGER (NEXT --replace): once NEXT has framed the window and the program has fitted
             it to that frame, the outer frame stands where it was moved to; and while no manager
             framed it, the program put it nowhere else
The frame margins each manager gives are printed.
"""

import re
import sys
import time

import e2e
import reframing_wm
from exercise import EXIT_BUTTON, OUTER
from session import Failure, check, main_guard, wait_for
from Xlib import X
from xsession import Program, Session


def margins_line(session, window, when):
    left, right, top, bottom = window.frame_extents()
    print(f"{session.manager} {when}: frame margins left {left}, right {right}, top {top}, bottom {bottom}")


def net_wm_state(session, window):
    return session.x(["xprop", "-id", str(window.id), "_NET_WM_STATE"], check=False)


def configure_notifies_while_idle(session, window, seconds=1.0):
    """How many ConfigureNotify events the window gets over an idle time."""
    xlib = session.xlib
    client = xlib.create_resource_object("window", window.id)
    client.change_attributes(event_mask=X.StructureNotifyMask)
    xlib.sync()
    while xlib.pending_events():
        xlib.next_event()
    count = 0
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while xlib.pending_events():
            if xlib.next_event().type == X.ConfigureNotify:
                count += 1
        time.sleep(0.02)
    return count


def drag_title_bar(session, window, dx, dy):
    """The user drags the window by its title bar, in a few steps as a hand does."""
    x, y, w, _ = window.outer_geometry()
    top = window.frame_extents()[2]
    # Left of the middle of the title bar, away from its buttons and the title's menu.
    start = (x + w // 3, y + top // 2)
    session.x(["xdotool", "mousemove", "--sync", str(start[0]), str(start[1]), "mousedown", "1"])
    for step in range(1, 6):
        session.x(["xdotool", "mousemove", "--sync", str(start[0] + dx * step // 5), str(start[1] + dy * step // 5)])
        time.sleep(0.05)
    session.x(["xdotool", "mouseup", "1"])


def move_by_title_bar(session, window, target):
    """The user drags the window by its title bar towards `target`, the outer frame's new corner;
    the outer frame where the drag leaves it, which is the user's place. Not every manager moves
    the window by the whole way the pointer went (fluxbox starts the move only at the first motion
    of the pointer, and leaves that motion out)."""
    start = window.outer_geometry()
    drag_title_bar(session, window, target[0] - start[0], target[1] - start[1])
    seen = []

    def settled():
        seen.append(window.outer_geometry())
        return seen[-1] if len(seen) > 5 and seen[-6:] == [seen[-1]] * 6 and seen[-1] != start else None
    moved = wait_for(settled, f"the window dragged towards {target[:2]} to come to rest")
    check(moved[2:] == start[2:] and abs(moved[0] - target[0]) <= 30 and abs(moved[1] - target[1]) <= 30,
          f"dragged towards {target[:2]}, the outer frame is at {moved}")
    return moved


def fills(window, area):
    """The maximised window takes the whole work area, its title bar at the top. The client area
    is what tells: icewm keeps the normal frame's _NET_FRAME_EXTENTS while it shows a maximised
    window without its borders."""
    client, extents = window.client_geometry(), window.frame_extents()
    if window.outer_geometry() == area:
        return True
    if not client or not extents:
        return False
    x, y, w, h = client
    ax, ay, aw, ah = area
    return x == ax and w == aw and y + h == ay + ah and ay < y <= ay + extents[2]


def maximise(session, window, on):
    session.x(["wmctrl", "-i", "-r", hex(window.id), "-b", f"{'add' if on else 'remove'},maximized_vert,maximized_horz"])


def expect_board(window, what):
    e2e.Board(window).wait_matches(what)


def states(binary, manager):
    with Session(manager) as session:
        program = Program(session, binary)
        window = session.find_window()
        window.wait_placed()
        margins_line(session, window, "at start")
        expect_board(window, "the board at start")

        maximise(session, window, True)
        area = session.work_area() or (0, 0) + session.screen_size
        wait_for(lambda: fills(window, area), f"the maximised window to fill the work area {area}")
        expect_board(window, "the board, maximised")
        maximise(session, window, False)
        window.wait_placed()
        expect_board(window, "the board after maximise and restore")

        session.x(["xdotool", "windowminimize", "--sync", str(window.id)])
        wait_for(lambda: "_NET_WM_STATE_HIDDEN" in net_wm_state(session, window), "the window to be minimised")
        session.x(["wmctrl", "-i", "-a", hex(window.id)])
        window.wait_placed()
        expect_board(window, "the board after minimise and restore")

        count = configure_notifies_while_idle(session, window)
        check(count == 0, f"{count} ConfigureNotify events over an idle second")

        if session.wm.other_theme:
            before = window.frame_extents()
            session.change_theme()
            wait_for(lambda: window.frame_extents() != before, "the frame of the other theme")
            window.wait_placed()
            margins_line(session, window, "in another theme")
            expect_board(window, "the board in the other frame")

        if session.wm.decorations_key:
            for step in ("off", "back on"):
                before = window.frame_extents()
                wait_for(lambda: session.x(["xdotool", "getactivewindow"], check=False).strip() == str(window.id),
                         "the window to be the active one")
                session.toggle_decorations()
                wait_for(lambda: window.frame_extents() != before, f"the decorations {step}")
                window.wait_placed()
                margins_line(session, window, f"with decorations {step}")
                expect_board(window, f"the board with decorations {step}")

        moved = (299, 200, OUTER[2], OUTER[3])
        if session.wm.xwayland:
            # The compositor's title bar takes no pointer that comes through Xwayland: moved as a
            # pager moves it, by a move request to the manager (_NET_MOVERESIZE_WINDOW) for the
            # outer frame's corner (gravity 1, north-west).
            session.x(["wmctrl", "-i", "-r", hex(window.id), "-e", f"1,{moved[0]},{moved[1]},-1,-1"])
            window.wait_placed(moved)
        else:
            moved = move_by_title_bar(session, window, moved)
        maximise(session, window, True)
        wait_for(lambda: fills(window, area), "the moved window to be maximised")
        maximise(session, window, False)
        window.wait_placed(moved)

        window.click_rect(EXIT_BUTTON)
        e2e.expect_clean_exit(program)


def inside(rect, area):
    x, y, w, h = rect
    ax, ay, aw, ah = area
    return ax <= x and ay <= y and x + w <= ax + aw and y + h <= ay + ah


def small(binary, manager):
    for screen, panel in (((800, 600), 0), ((1024, 600), 40)):
        with Session(manager, screen=screen, panel=panel) as session:
            program = Program(session, binary)
            window = session.find_window()
            area = session.work_area()
            width, height = OUTER[2], OUTER[3]
            # As near to (192, 114) as the work area allows: moved left and up just enough.
            expected = (min(OUTER[0], area[0] + area[2] - width), min(OUTER[1], area[1] + area[3] - height), width, height)
            window.wait_placed(expected)
            check(inside(window.outer_geometry(), area), f"the outer frame {window.outer_geometry()} is not inside the work area {area}")
            print(f"{manager} on {screen[0]} x {screen[1]}, panel {panel} px: outer frame at {expected}")
            expect_board(window, "the board on a small screen")
            window.click_rect(EXIT_BUTTON)
            e2e.expect_clean_exit(program)


def tiny(binary, manager):
    with Session(manager, screen=(640, 480)) as session:
        program = Program(session, binary)
        window = session.find_window()
        area = session.work_area()

        def title_bar_inside():
            outer = window.outer_geometry()
            extents = window.frame_extents()
            if not outer or not extents:
                return None
            title = (outer[0], outer[1], min(outer[2], area[2]), extents[2])
            return outer if extents[2] > 0 and inside(title, area) else None

        outer = wait_for(title_bar_inside, f"the title bar inside the work area {area}")
        print(f"{manager} on 640 x 480: outer frame at {outer}")
        session.x(["wmctrl", "-i", "-c", hex(window.id)])
        e2e.expect_clean_exit(program)


def settles(binary, manager):
    with Session(manager) as session:
        program = Program(session, binary)
        window = session.find_window()
        window.wait_placed()
        count = configure_notifies_while_idle(session, window)
        check(count == 0, f"{count} ConfigureNotify events over the second after the window was placed")
        check(window.outer_geometry() == OUTER, f"a second later the outer frame is at {window.outer_geometry()}")
        expect_board(window, "the board once placed")
        window.click_rect(EXIT_BUTTON)
        e2e.expect_clean_exit(program)


def held_requests(session):
    """How many requests the tests' own reframing manager has held back."""
    out = session.x(["xprop", "-id", str(session.manager_check_window()), "_LORVANTE_HELD"], check=False)
    m = re.search(r"=\s*(\d+)", out)
    return int(m.group(1)) if m else None


def requests_dropped(session):
    """How many requests the tests' own dropping manager has dropped so far."""
    out = session.x(["xprop", "-id", str(session.manager_check_window()), "_LORVANTE_DROPPED"], check=False)
    m = re.search(r"=\s*(\d+)", out)
    return int(m.group(1)) if m else None


def dropped(binary, manager):
    with Session(manager) as session:
        drops = session.wm.drops
        check(drops, f"{manager} drops no request")
        program = Program(session, binary)
        window = session.find_window()
        try:
            window.wait_placed()
        except Failure as failure:
            raise Failure(f"{failure}; {manager} dropped {requests_dropped(session)} requests") from None
        count = requests_dropped(session)
        check(count == drops, f"placed after {count} requests dropped, not {drops}")
        print(f"{manager}: placed after {count} dropped requests")
        expect_board(window, "the board once placed")
        window.click_rect(EXIT_BUTTON)
        e2e.expect_clean_exit(program)


def reframed(binary, manager):
    with Session(manager) as session:
        program = Program(session, binary)
        window = session.find_window()
        window.wait_placed()
        session.x(["xprop", "-root", "-f", "_LORVANTE_REFRAME", "32c", "-set", "_LORVANTE_REFRAME", "1"])
        wait_for(lambda: held_requests(session) == reframing_wm.ASKS, "the window's fit to its second frame asked for "
                 f"{reframing_wm.ASKS} times in all")
        window.wait_placed()
        left, top, right, bottom = reframing_wm.THIRD
        check(window.frame_extents() == (left, right, top, bottom),
              f"placed in the frame {window.frame_extents()}, not in the third one")
        margins_line(session, window, "in the third frame")
        expect_board(window, "the board in the third frame")
        window.click_rect(EXIT_BUTTON)
        e2e.expect_clean_exit(program)


class PlacesWhileUnframed:
    """Where the X server puts the client while it is a child of the root window, which is while
    no manager frames it: the place the leaving manager leaves it at, then each real (not sent)
    ConfigureNotify, from the moment the watch begins. Nothing is lost between looks: the events
    queue up on the session's own connection until they are read."""

    def __init__(self, session, window):
        self.xlib = session.xlib
        self.root = self.xlib.screen().root.id
        self.client = self.xlib.create_resource_object("window", window.id)
        self.client.change_attributes(event_mask=X.StructureNotifyMask)
        self.xlib.sync()
        while self.xlib.pending_events():
            self.xlib.next_event()
        self.parent = self.client.query_tree().parent.id
        self.left_at, self.given = None, []

    def read(self):
        self.xlib.sync()
        while self.xlib.pending_events():
            e = self.xlib.next_event()
            if getattr(e, "window", None) is None or e.window.id != self.client.id:
                continue
            if e.type == X.ReparentNotify:
                self.parent = e.parent.id
                if self.parent == self.root and self.left_at is None:
                    self.left_at = (e.x, e.y)
            elif e.type == X.ConfigureNotify and not e.send_event and self.parent == self.root:
                self.given.append((e.x, e.y, e.width, e.height))
        return self


def replaced(binary, manager, next_manager):
    with Session(manager) as session:
        program = Program(session, binary)
        window = session.find_window()
        window.wait_placed()
        moved = move_by_title_bar(session, window, (299, 180))
        old_frame = window.frame_window()
        unframed = PlacesWhileUnframed(session, window)
        before = session.manager_check_window()
        session.replace_manager(next_manager)
        wait_for(lambda: session.manager_check_window() not in (None, before), f"{next_manager} to take over")

        # Framed anew, in a frame window of the new manager's, and fitted to that frame: the
        # client area is of the size that makes the outer frame 725 x 482 with the new margins.
        # Only then is the place compared, so that no look falls before the program's fit.
        def fitted():
            frame, client, extents = window.frame_window(), window.client_geometry(), window.frame_extents()
            if frame in (None, old_frame, unframed.root) or not client or not extents:
                return False
            left, right, top, bottom = extents
            return (client[2] + left + right, client[3] + top + bottom) == OUTER[2:]
        try:
            wait_for(fitted, f"the window framed by {next_manager} and fitted to its frame")
        except Failure as failure:
            raise Failure(f"{failure}; it is in window {window.frame_window()} ({manager}'s frame was {old_frame}), "
                          f"client {window.client_geometry()}, extents {window.frame_extents()}") from None
        outer = window.outer_geometry()
        margins_line(session, window, f"in {next_manager}'s frame")
        check(outer == moved, f"in {next_manager}'s frame the outer frame is at {outer}, not where it was moved to, {moved}")
        # Between the managers the program may fit the bare window, whose outer frame is then the
        # client area: only to the user's place, never back to where it first stood.
        unframed.read()
        stray = [g for g in unframed.given if g[:2] != unframed.left_at and g != moved]
        check(not stray, f"with no manager framing it the window was put at {stray}, not at {moved} "
              f"(left by {manager} at {unframed.left_at})")
        expect_board(window, f"the board in {next_manager}'s frame")
        window.click_rect(EXIT_BUTTON)
        e2e.expect_clean_exit(program)


def main():
    if len(sys.argv) not in (4, 5):
        raise SystemExit(__doc__)
    binary, name, manager = sys.argv[1:4]
    checks = {"states": states, "small": small, "tiny": tiny, "settles": settles, "dropped": dropped,
              "reframed": reframed}
    if name == "replaced" and len(sys.argv) == 5:
        return main_guard(lambda: replaced(binary, manager, sys.argv[4]))
    if name not in checks or len(sys.argv) != 4:
        raise SystemExit(f"unknown check {name!r}, or not with these arguments")
    return main_guard(lambda: checks[name](binary, manager))


if __name__ == "__main__":
    sys.exit(main())
