"""A window manager of the tests' own, for a fit that it carries out only once it has given the
window yet another frame.

    /usr/bin/python3 reframing_wm.py

It frames as dropping_wm.py does, dropping nothing, in a frame of margins FIRST. Once the root
window's property _LORVANTE_REFRAME is set, it gives the framed client the smaller frame SECOND,
around the client where it stands, and holds back the client's requests to move or resize it:
its fit to SECOND and the four times it asks for it again (at 150, 300, 600 and 1200 ms). Then it
gives the client the frame THIRD, and carries the last request held out only once the client has
seen THIRD: once it has answered three _NET_WM_PING messages sent one after the other after
THIRD's _NET_FRAME_EXTENTS, each of which it answers only once it has handled what came before.
Every later request it carries out at once. So the client is seen in THIRD first at its size for
FIRST, then at its size for SECOND, which is larger, with no ConfigureNotify of a size other than
the one it asked for: as a manager that takes over the screen from another on a busy machine can
frame a window before it carries out the fit the window asked for while it was bare (icewm after
openbox). It names itself "reframing frame" and counts the requests held in the property
_LORVANTE_HELD of its check window.
"""

import sys

from Xlib import X, Xatom
from Xlib.protocol import event as xevent

from dropping_wm import DroppingManager, serve

# left, top, right, bottom
FIRST = (4, 23, 6, 8)
SECOND = (1, 18, 1, 3)
THIRD = (3, 28, 3, 5)
PINGS = 3
ASKS = 5  # the fit and the four times it is asked again


class ReframingManager(DroppingManager):
    def __init__(self):
        super().__init__(0, name="reframing frame")
        self.margins = FIRST
        atom = self.d.intern_atom
        self.reframe_atom = atom("_LORVANTE_REFRAME")
        self.held_atom = atom("_LORVANTE_HELD")
        self.protocols = atom("WM_PROTOCOLS")
        self.ping = atom("_NET_WM_PING")
        self.client = None  # the client to be framed anew, once asked to
        self.count = 0      # the client's requests held back
        self.last = None    # the last of them
        self.pings = 0      # pings still to be answered before it is carried out
        self.done = False
        self.check.change_property(self.held_atom, Xatom.CARDINAL, 32, [0])

    def carry_out(self, client, asked):
        if self.client is None or client.id != self.client.id or self.done:
            return True
        self.count += 1
        self.check.change_property(self.held_atom, Xatom.CARDINAL, 32, [self.count])
        self.last = asked
        if self.count == ASKS:
            self.reframe(client, THIRD)
            self.pings = PINGS
            self.send_ping()
        return False

    def send_ping(self):
        client = self.client
        client.send_event(xevent.ClientMessage(window=client, client_type=self.protocols,
                                               data=(32, [self.ping, X.CurrentTime, client.id, 0, 0])),
                          event_mask=X.NoEventMask)

    def other(self, e):
        if e.type == X.PropertyNotify and e.window.id == self.root.id and e.atom == self.reframe_atom:
            if e.state == X.PropertyNewValue and self.client is None and self.frames:
                # The most recently framed client: the program's window, not the session's probe.
                self.client = self.d.create_resource_object("window", list(self.frames)[-1])
                self.reframe(self.client, SECOND)
        elif (e.type == X.ClientMessage and self.pings and e.client_type == self.protocols
              and e.data[1][0] == self.ping and e.data[1][2] == self.client.id):
            self.pings -= 1
            if self.pings:
                self.send_ping()
            else:
                self.done = True
                self.place(self.client, *self.last)


if __name__ == "__main__":
    if len(sys.argv) != 1:
        raise SystemExit(__doc__)
    serve(ReframingManager)
