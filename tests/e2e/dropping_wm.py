"""A window manager of the tests' own, for a request to move or resize that it drops.

    /usr/bin/python3 dropping_wm.py DROPS

On the X display named by DISPLAY it frames every window in a frame window around the client
(static gravity: the client keeps its place on the screen) and sets _NET_FRAME_EXTENTS, but gives
no answer to _NET_REQUEST_FRAME_EXTENTS, so that a client learns its frame only once framed. Of
each framed client, it drops the first DROPS configure requests that would move or resize it:
it carries none of them out and sends nothing back, as a manager busy taking over the screen can.
Every later request, and every one that asks for the geometry the client already has, it carries
out, and tells the client where it stands with a synthetic ConfigureNotify. It names itself
"dropping frame" on _NET_SUPPORTING_WM_CHECK, and keeps on that check window, in the property
_LORVANTE_DROPPED, how many requests it has dropped so far, for the tests to read.
"""

import os
import sys

from Xlib import X, Xatom
from Xlib import display as xdisplay

from wm_requests import asked_values, tell_client

# The frame's margins around the client: left, top, right, bottom, each of its own size.
LEFT, TOP, RIGHT, BOTTOM = 4, 23, 6, 8
NAME = "dropping frame"


class DroppingManager:
    def __init__(self, drops, name=NAME):
        self.drops = drops
        self.margins = (LEFT, TOP, RIGHT, BOTTOM)
        self.d = xdisplay.Display()
        self.root = self.d.screen().root
        self.frames = {}   # client id: frame window
        self.dropped = {}  # client id: requests dropped so far
        self.root.change_attributes(event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask
                                    | X.PropertyChangeMask)
        self.d.sync()
        atom = self.d.intern_atom
        self.check = self.root.create_window(-10, -10, 1, 1, 0, X.CopyFromParent, override_redirect=True)
        self.check.change_property(atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, name.encode())
        self.check.change_property(atom("_NET_SUPPORTING_WM_CHECK"), Xatom.WINDOW, 32, [self.check.id])
        self.root.change_property(atom("_NET_SUPPORTING_WM_CHECK"), Xatom.WINDOW, 32, [self.check.id])
        self.extents = atom("_NET_FRAME_EXTENTS")
        self.dropped_atom = atom("_LORVANTE_DROPPED")
        self.wm_state = atom("WM_STATE")
        self.tell_dropped()
        self.d.sync()

    def tell_dropped(self):
        self.check.change_property(self.dropped_atom, Xatom.CARDINAL, 32, [sum(self.dropped.values())])

    def frame(self, client):
        geometry = client.get_geometry()
        left, top, right, bottom = self.margins
        frame = self.root.create_window(geometry.x - left, geometry.y - top, geometry.width + left + right,
                                        geometry.height + top + bottom, 0, X.CopyFromParent,
                                        background_pixel=self.d.screen().white_pixel,
                                        event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        client.change_save_set(X.SetModeInsert)
        client.reparent(frame, left, top)
        client.change_property(self.extents, Xatom.CARDINAL, 32, [left, right, top, bottom])
        frame.map()
        client.map()
        client.change_property(self.wm_state, self.wm_state, 32, [1, X.NONE])
        self.frames[client.id] = frame
        self.dropped[client.id] = 0
        tell_client(client, geometry.x, geometry.y, geometry.width, geometry.height)

    def place(self, client, x, y, width, height):
        """The client at (x, y) on the screen at that size, its frame window around it."""
        left, top, right, bottom = self.margins
        client.configure(x=left, y=top, width=width, height=height)
        self.frames[client.id].configure(x=x - left, y=y - top, width=width + left + right, height=height + top + bottom)
        tell_client(client, x, y, width, height)

    def where(self, client):
        """(x, y, width, height) of the framed client on the screen."""
        here = self.frames[client.id].get_geometry()
        now = client.get_geometry()
        return (here.x + self.margins[0], here.y + self.margins[1], now.width, now.height)

    def reframe(self, client, margins):
        """Another frame around the client, which keeps its place on the screen."""
        where = self.where(client)
        self.margins = margins
        left, top, right, bottom = margins
        client.change_property(self.extents, Xatom.CARDINAL, 32, [left, right, top, bottom])
        self.place(client, *where)

    def configure(self, e):
        values = asked_values(e)
        if e.window.id not in self.frames:
            if values:
                e.window.configure(**values)
            return
        was = self.where(e.window)
        asked = (values.get("x", was[0]), values.get("y", was[1]), values.get("width", was[2]), values.get("height", was[3]))
        if asked != was and not self.carry_out(e.window, asked):
            return
        self.place(e.window, *asked)

    def carry_out(self, client, asked):
        """Whether to carry out a request that would move or resize the framed client now."""
        if self.dropped[client.id] < self.drops:
            self.dropped[client.id] += 1
            self.tell_dropped()
            return False
        return True

    def forget(self, window_id):
        self.dropped.pop(window_id, None)
        frame = self.frames.pop(window_id, None)
        if frame is not None:
            frame.destroy()

    def run(self):
        while True:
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
                self.frames[e.window.id].unmap()
            else:
                self.other(e)
            self.d.flush()

    def other(self, e):
        """Any other event, for a manager made from this one."""


def serve(manager):
    try:
        manager().run()
    except (KeyboardInterrupt, BrokenPipeError):
        pass
    except Exception as error:  # the X server went away at the end of a test
        if "Display connection closed" not in str(error) and not isinstance(error, ConnectionError):
            raise
    os._exit(0)


if __name__ == "__main__":
    serve(lambda: DroppingManager(int(sys.argv[1])))
