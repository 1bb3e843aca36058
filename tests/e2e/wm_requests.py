"""What the tests' own window managers (lagging_wm.py, dropping_wm.py) do alike with a client's
requests: read the place and size a configure request asks for, and tell a framed client where it
stands."""

from Xlib import X
from Xlib.protocol import event as xevent


def asked_values(e):
    """The x, y, width and height a ConfigureRequest asks for, those it names only."""
    values = {}
    for flag, name in ((X.CWX, "x"), (X.CWY, "y"), (X.CWWidth, "width"), (X.CWHeight, "height")):
        if e.value_mask & flag:
            values[name] = getattr(e, name)
    return values


def tell_client(client, x, y, width, height):
    """The synthetic ConfigureNotify that tells a framed client where it stands on the screen."""
    client.send_event(xevent.ConfigureNotify(event=client, window=client, above_sibling=X.NONE, x=x, y=y,
                                             width=width, height=height, border_width=0, override=False),
                      event_mask=X.StructureNotifyMask)
