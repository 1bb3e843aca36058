"""Gathers the licence texts of the Qt that a cross build links in, from Qt's source tree.

    qt-licenses.py QT_SOURCE OUT_DIR [WHAT]

Writes Qt's own licences (LGPL-3.0 and the GPL-3.0 it builds on), Debian's copyright file of the
source package, and THIRD-PARTY.txt: each part bundled in Qt Core, Gui and Widgets with its
copyright and licence text, as Qt's attribution files list them, for the program WHAT
(lorvante.exe unless named).
"""

import json
import os
import shutil
import sys

# Qt's own licence and the texts its parts refer to; the commercial licence is not ours to use.
QT_LICENSES = ["LGPL-3.0-only.txt", "GPL-3.0-only.txt", "GPL-2.0-only.txt"]

# The folders whose attributions describe code that Core, Gui, Widgets or the Windows or wasm
# platform plugin build; the others (network, D-Bus, Vulkan, macOS, Android, the test library, …) are off.
ATTRIBUTED = [
    "src/3rdparty/blake2", "src/3rdparty/double-conversion", "src/3rdparty/easing",
    "src/3rdparty/freetype", "src/3rdparty/harfbuzz-ng", "src/3rdparty/icc", "src/3rdparty/libpng",
    "src/3rdparty/md4", "src/3rdparty/md4c", "src/3rdparty/md5", "src/3rdparty/pcre2",
    "src/3rdparty/rfc6234", "src/3rdparty/sha1", "src/3rdparty/sha3", "src/3rdparty/tinycbor",
    "src/3rdparty/zlib", "src/corelib/text", "src/corelib/tools", "src/gui/painting", "src/gui/text",
]


def entries(folder):
    with open(os.path.join(folder, "qt_attribution.json"), encoding="utf-8") as f:
        data = json.loads(f.read(), strict=False)
    return data if isinstance(data, list) else [data]


def main():
    if len(sys.argv) not in (3, 4):
        raise SystemExit(__doc__)
    source, out = sys.argv[1:3]
    what = sys.argv[3] if len(sys.argv) == 4 else "lorvante.exe"
    os.makedirs(out, exist_ok=True)
    for name in QT_LICENSES:
        shutil.copy(os.path.join(source, "LICENSES", name), os.path.join(out, name))
    shutil.copy(os.path.join(source, "debian", "copyright"), os.path.join(out, "debian-copyright.txt"))
    parts = []
    for relative in ATTRIBUTED:
        folder = os.path.join(source, relative)
        for entry in entries(folder):
            files = entry.get("LicenseFiles") or ([entry["LicenseFile"]] if entry.get("LicenseFile") else [])
            texts = []
            for name in files:
                with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                    texts.append(f.read().strip())
            parts.append("\n".join(filter(None, [
                "=" * 78,
                f"{entry.get('Name')} {entry.get('Version', '')}".strip(),
                f"in Qt's {relative}",
                f"Licence: {entry.get('License') or entry.get('LicenseId') or 'see the copyright'}",
                entry.get("Copyright", "").strip(),
                "",
                *texts,
            ])))
    with open(os.path.join(out, "THIRD-PARTY.txt"), "w", encoding="utf-8", newline="\r\n") as f:
        f.write(f"Parts of other projects that Qt bundles and that are built into {what}.\n\n")
        f.write("\n\n".join(parts) + "\n")


if __name__ == "__main__":
    main()
