"""Orca, the screen reader, in a Session of xsession.py, and what it says.

Orca needs a session bus, the accessibility bus on it (both the session's own, asked of the
Session) and speech-dispatcher, which it starts itself; all of them end with the session. Orca's
speech goes to speech-dispatcher, which plays it on ALSA's null device: a machine without a sound
card must not make speech hang. What Orca speaks is read from orca_launch.py's record of it, utterance by
utterance, in order.
"""

import json
import os
import subprocess

from session import DEADLINE, Failure, check, wait_for

LAUNCHER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "orca_launch.py")

# Where the sound goes: nowhere.
SPEECHD_CONF = 'AudioOutputMethod "alsa"\nAudioALSADevice "null"\n'


class ScreenReader:
    """Orca, started in a session that has a session bus and the accessibility bus; what it has
    said so far."""

    def __init__(self, session):
        self.session = session
        self.speech_path = os.path.join(session.home, "orca-speech.txt")
        self.debug_path = os.path.join(session.home, "orca-debug.txt")
        self.output_path = os.path.join(session.home, "orca-output.txt")
        self.heard = 0  # how many utterances the test has checked

    def start(self):
        conf = os.path.join(self.session.env["XDG_CONFIG_HOME"], "speech-dispatcher")
        os.makedirs(conf, exist_ok=True)
        with open(os.path.join(conf, "speechd.conf"), "w") as f:
            f.write(SPEECHD_CONF)
        prefs = os.path.join(self.session.home, "orca-prefs")
        os.makedirs(prefs, exist_ok=True)
        with open(self.output_path, "wb") as output:
            self.process = self.session.start(
                ["/usr/bin/python3", "-B", LAUNCHER, self.speech_path, self.debug_path, prefs],
                stdout=output, stderr=subprocess.STDOUT)
        # Its first words come once it listens to the accessibility bus.
        self.expect(["Screen reader on."], "Orca to start")

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=DEADLINE)
            except subprocess.TimeoutExpired:
                raise Failure(f"Orca has not ended {DEADLINE:.0f} s after SIGTERM; {self._output()}") from None

    def said(self):
        """Every utterance so far, in order."""
        try:
            with open(self.speech_path, encoding="utf-8") as f:
                lines = f.read().split("\n")
        except FileNotFoundError:
            return []
        return [json.loads(line) for line in lines[:-1]]  # the last is empty or not yet whole

    def _output(self):
        """The end of what Orca wrote, and of its debug log."""
        parts = []
        for name, path in (("output", self.output_path), ("debug log", self.debug_path)):
            try:
                with open(path, "rb") as f:
                    text = f.read().decode(errors="replace").strip()
            except FileNotFoundError:
                text = ""
            parts.append(f"{name}: {text[-1500:] if text else '(nothing)'}")
        return "; ".join(parts)

    def expect(self, expected, what):
        """Waits until Orca has said `expected` next, one utterance after the other, and fails if
        it says anything else instead."""
        def arrived():
            check(self.process.poll() is None,
                  f"Orca ended with status {self.process.returncode} while waiting for {what}; "
                  f"it wrote: {self._output()}")
            said = self.said()
            return said if len(said) >= self.heard + len(expected) else None
        try:
            said = wait_for(arrived, what)
        except Failure as failure:
            raise Failure(f"{failure}; Orca said {self.said()[self.heard:]} instead of {expected}") from None
        got = said[self.heard:self.heard + len(expected)]
        check(got == expected, f"waiting for {what}, Orca said {got}, not {expected}")
        self.heard += len(expected)

    def catch_up(self, expected, what):
        """Waits until the last that Orca has said is `expected`, whatever came before it."""
        def arrived():
            said = self.said()
            return said if len(said) >= self.heard + len(expected) and said[-len(expected):] == expected else None
        try:
            said = wait_for(arrived, what)
        except Failure as failure:
            raise Failure(f"{failure}; Orca's last words were {self.said()[-len(expected):]}, not {expected}") from None
        self.heard = len(said)
