"""Orca as the desktop's tests start it (tests/e2e/orca_launch.py, same arguments), with one of its
preferences for web pages changed: it does not read a page aloud from its top once it has loaded
(its "say all on load"). That reading moves Orca's place along the page, and Firefox's with it,
in Orca's own time, so that where a first Tab lands would depend on how far it had got; a pupil
who keeps it on hears the page read, then Tabs from where the reading stopped."""

import os
import runpy
import sys

sys.prefix = "/usr"

from orca import settings_manager  # noqa: E402

LAUNCHER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e", "orca_launch.py")

_activate = settings_manager.SettingsManager.activate


def activate(self, prefsDir=None, customSettings=None):
    return _activate(self, prefsDir, {**(customSettings or {}), "sayAllOnLoad": False})


settings_manager.SettingsManager.activate = activate
sys.argv[0] = LAUNCHER
runpy.run_path(LAUNCHER, run_name="__main__")
