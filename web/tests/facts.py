"""The exercise's facts that the end-to-end tests share (tests/e2e/exercise.py), as JSON for the
browser tests (web/tests/exercise.mjs)."""

import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
import exercise as e  # noqa: E402

json.dump({
    "captions": e.CAPTIONS,
    "right": sorted(e.RIGHT_BUTTONS),
    "homes": {b: e.button_rect(b) for b in range(1, 13)},
    "gaps": {q: e.gap_rect(q) for q in e.QUESTIONS},
    "marks": {q: e.mark_rect(q) for q in e.QUESTIONS},
    "sentences": {q: e.sentence_parts(q) for q in e.QUESTIONS},
    "labels": [[text, list(at)] for text, at, _ in e.labels_at_start()],
    "commands": {e.EXIT: e.EXIT_BUTTON, e.OK: e.OK_BUTTON, e.REVIEW: e.REVIEW_BUTTON},
    "exit": e.EXIT, "ok": e.OK, "review": e.REVIEW,
    "tabOrder": e.TAB_ORDER,
    "grades": e.GRADES,
    "gradeAt": e.GRADE_AT,
    "colours": {**e.TEXT_COLOURS, "black": e.BLACK, "tickGreen": e.GREEN, "crossRed": e.RED},
}, sys.stdout, ensure_ascii=False)
