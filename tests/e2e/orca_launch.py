"""Orca, the screen reader, started for a test: what /usr/bin/orca does, with three differences.

    /usr/bin/python3 orca_launch.py SPEECH_FILE DEBUG_FILE PREFS_DIR

- Every text Orca hands to its speech server is also written to SPEECH_FILE as it is spoken, one
  JSON string a line. Key echo, which would only say the keys the test types, is off.
- Orca's debug log goes to DEBUG_FILE line by line (/usr/bin/orca's is block-buffered, so a test
  could not read it while Orca runs).
- It neither looks for nor ends other Orcas of this user (/usr/bin/orca refuses to start beside
  one, or kills it with --replace): the test's Orca has a display and buses of its own, and other
  Orcas on the machine are none of its business. Braille is off; there is no braille display.
SIGTERM ends it through Orca's own shutdown.
"""

import json
import signal
import sys

import pyatspi

sys.prefix = "/usr"

from orca import debug  # noqa: E402

speech_file, debug_file, prefs_dir = sys.argv[1:4]
debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(debug_file, "w", buffering=1)

from gi.repository import GLib  # noqa: E402
from orca import orca, speech  # noqa: E402

spoken = open(speech_file, "w", buffering=1)
speak = speech._speak


def recorded_speak(text, acss, interrupt):
    spoken.write(json.dumps(text, ensure_ascii=False) + "\n")
    speak(text, acss, interrupt)


speech._speak = recorded_speak

manager = orca.getSettingsManager()
manager.activate(prefs_dir, {"enableBraille": False, "enableBrailleMonitor": False, "enableKeyEcho": False})
sys.path.insert(0, manager.getPrefsDir())


def stop():
    try:
        orca.shutdown()
    except Exception:
        # Orca 43's shutdown fails where no window has the focus (no script is active then).
        debug.printException(debug.LEVEL_SEVERE)
        speech.shutdown()
        pyatspi.Registry.stop()
    return GLib.SOURCE_REMOVE


def handle_sigterm():
    # Orca sets a Python handler, which does not run while its main loop waits in C; GLib's does.
    GLib.unix_signal_add(GLib.PRIORITY_HIGH, signal.SIGTERM, stop)
    return GLib.SOURCE_REMOVE


GLib.idle_add(handle_sigterm)
sys.exit(orca.main())
