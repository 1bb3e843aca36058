"""A window manager of the tests' own, for a frame that lags behind its client.

    /usr/bin/python3 lagging_wm.py [LAG_SECONDS]

On the X display named by DISPLAY it frames every window as weston frames an X11 window: a frame
window around the client, no _NET_FRAME_EXTENTS, no answer to _NET_REQUEST_FRAME_EXTENTS. The
client keeps its place on the screen when it is framed (static gravity). Asked to move or resize a
client, it resizes the client at once and its frame window only LAG_SECONDS later (half a second
by default), so that anyone who looks in between sees the client at its new size in the frame of
its old one, as one can under weston when the machine is busy. It names itself "lagging frame" on
_NET_SUPPORTING_WM_CHECK.
"""

import os
import select
import sys
import time

from Xlib import X, Xatom
from Xlib import display as xdisplay

from wm_requests import asked_values, tell_client

# The frame's margins around the client: left, top, right, bottom, each of its own size.
LEFT, TOP, RIGHT, BOTTOM = 3, 21, 5, 7
NAME = "lagging frame"


class LaggingManager:
    def __init__(self, lag):
        self.lag = lag
        self.d = xdisplay.Display()
        self.root = self.d.screen().root
        self.frames = {}   # client id: frame window
        self.pending = []  # (due time, frame, x, y, width, height)
        self.root.change_attributes(event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.d.sync()
        atom = self.d.intern_atom
        check = self.root.create_window(-10, -10, 1, 1, 0, X.CopyFromParent, override_redirect=True)
        check.change_property(atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, NAME.encode())
        check.change_property(atom("_NET_SUPPORTING_WM_CHECK"), Xatom.WINDOW, 32, [check.id])
        self.root.change_property(atom("_NET_SUPPORTING_WM_CHECK"), Xatom.WINDOW, 32, [check.id])
        self.wm_state = atom("WM_STATE")
        self.d.sync()

    def frame(self, client):
        geometry = client.get_geometry()
        frame = self.root.create_window(geometry.x - LEFT, geometry.y - TOP, geometry.width + LEFT + RIGHT,
                                        geometry.height + TOP + BOTTOM, 0, X.CopyFromParent,
                                        background_pixel=self.d.screen().white_pixel,
                                        event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        client.change_save_set(X.SetModeInsert)
        client.reparent(frame, LEFT, TOP)
        frame.map()
        client.map()
        client.change_property(self.wm_state, self.wm_state, 32, [1, X.NONE])
        self.frames[client.id] = frame
        tell_client(client, geometry.x, geometry.y, geometry.width, geometry.height)

    def configure(self, e):
        values = asked_values(e)
        frame = self.frames.get(e.window.id)
        if frame is None:
            if values:
                e.window.configure(**values)
            return
        here = frame.get_geometry()
        now = e.window.get_geometry()
        x = values.get("x", here.x + LEFT)
        y = values.get("y", here.y + TOP)
        width = values.get("width", now.width)
        height = values.get("height", now.height)
        # The client at once, its frame window later.
        e.window.configure(width=width, height=height)
        self.pending.append((time.monotonic() + self.lag, frame, x - LEFT, y - TOP, width + LEFT + RIGHT,
                             height + TOP + BOTTOM))
        tell_client(e.window, x, y, width, height)

    def forget(self, window_id):
        frame = self.frames.pop(window_id, None)
        if frame is not None:
            frame.destroy()

    def run(self):
        fd = self.d.fileno()
        while True:
            self.d.flush()
            timeout = None
            if self.pending:
                timeout = max(0.0, min(p[0] for p in self.pending) - time.monotonic())
            if not self.d.pending_events():
                select.select([fd], [], [], timeout)
            now = time.monotonic()
            for due in [p for p in self.pending if p[0] <= now]:
                self.pending.remove(due)
                _, frame, x, y, width, height = due
                frame.configure(x=x, y=y, width=width, height=height)
            while self.d.pending_events():
                e = self.d.next_event()
                if e.type == X.MapRequest:
                    if e.window.id in self.frames:
                        e.window.map()
                    else:
                        self.frame(e.window)
                elif e.type == X.ConfigureRequest:
                    self.configure(e)
                elif e.type == X.DestroyNotify:
                    self.forget(e.window.id)
                elif e.type == X.UnmapNotify and e.event.id != self.root.id and e.window.id in self.frames:
                    frame = self.frames[e.window.id]
                    frame.unmap()


def main():
    lag = float(sys.argv[1]) if len(sys.argv) > 1 else 0.5
    try:
        LaggingManager(lag).run()
    except (KeyboardInterrupt, BrokenPipeError):
        pass
    except Exception as error:  # the X server went away at the end of a test
        if "Display connection closed" not in str(error) and not isinstance(error, ConnectionError):
            raise
    os._exit(0)


if __name__ == "__main__":
    main()
