"""The zip a teacher gets, looked at as Windows' Explorer and an old Notepad would see it.

    zip_check.py ZIP VERSION CASE

layout   one folder holding lorvante.exe and README.txt and no other file at its top; the source
         in a folder of its own; the licence texts of everything in the .exe where README.txt
         says they are.
texts    README.txt and the licence texts as Notepad of Windows 10 before 1903 reads them: the
         README starts with the UTF-8 byte-order mark and is UTF-8 with Russian in it, and every
         line of it and of each licence text ends in CRLF, with the texts' words unchanged; the
         source keeps the Unix line ends of the tree.
readme   what README.txt tells a teacher, in Russian and in English: unpack the zip first, the
         program is not signed and how to get past Windows' warnings, and what the source folder
         is for.
"""

import io
import re
import sys
import zipfile

BOM = b"\xef\xbb\xbf"

# Every part of lorvante.exe and the text that gives its licence, as the README of the tree lists
# them: ours, Qt's LGPL with the GPL it builds on and the parts Qt bundles, DejaVu's, and the GCC
# and mingw-w64 runtimes.
LICENCE_TEXTS = {
    "the program's own (MIT)": "licenses/lorvante.txt",
    "Qt's LGPL 3": "licenses/qt/LGPL-3.0-only.txt",
    "the GPL 3 the LGPL builds on": "licenses/qt/GPL-3.0-only.txt",
    "the parts Qt bundles": "licenses/qt/THIRD-PARTY.txt",
    "Qt's files, file by file": "licenses/qt/debian-copyright.txt",
    "DejaVu Sans Condensed": "licenses/dejavu-fonts.txt",
    "the GCC runtime": "licenses/gcc-runtime.txt",
    "the mingw-w64 runtime": "licenses/mingw-w64-runtime.txt",
}

# What a teacher must find in the README, each in the Russian and in the English half: the words
# Windows itself shows on its warnings (Windows 10 and 11 in Russian and in English), so that the
# teacher knows what to click. A space stands for any white space, line breaks too.
TOLD = [
    ("unpack the zip first", r"Сначала распакуйте архив", r"First unpack the zip"),
    ("not from inside the zip", r"Не запускайте[^.]*из окна архива", r"Do not start the program from inside the zip"),
    ("the program is not signed", r"не подписана", r"not signed"),
    ("SmartScreen's title", r"«Система Windows защитила ваш компьютер»", r'"Windows protected your PC"'),
    ("SmartScreen: more info, then run anyway",
     r"«Подробнее».*«Выполнить в любом случае»", r'"More info".*"Run anyway"'),
    ("the unknown publisher", r"«Издатель: Неизвестный издатель»", r'"Publisher: Unknown [Pp]ublisher"'),
    ("the security warning's Run", r"Нажмите «Запустить»", r'Click "Run"'),
]


def read(path):
    with zipfile.ZipFile(path) as z:
        return {info.filename: z.read(info) for info in z.infolist() if not info.is_dir()}


def top_folder(files, problems):
    tops = {name.split("/")[0] for name in files}
    if not tops:
        problems.append("the zip is empty")
        return "/"
    if len(tops) != 1 or any("/" not in name for name in files):
        problems.append("the zip does not hold one folder: %s" % sorted(tops))
    return tops.pop() + "/"


def check_layout(files, version, problems):
    top = top_folder(files, problems)
    if top != "lorvante-%s-windows-x86_64/" % version:
        problems.append("the zip's folder is %s" % top)
    inside = {name[len(top):]: data for name, data in files.items() if name.startswith(top)}
    at_top = sorted(name for name in inside if "/" not in name)
    if at_top != ["README.txt", "lorvante.exe"]:
        problems.append("at the top of the folder: %s, not lorvante.exe and README.txt alone" % at_top)
    if not inside.get("lorvante.exe", b"").startswith(b"MZ"):
        problems.append("lorvante.exe is not a Windows program")

    source_zip = "source-code/lorvante-%s-source.zip" % version
    zips = sorted(name for name in inside if name.lower().endswith(".zip"))
    if zips != [source_zip]:
        problems.append("the zips inside: %s, not %s alone" % (zips, source_zip))
    if source_zip in inside:
        with zipfile.ZipFile(io.BytesIO(inside[source_zip])) as z:
            names = set(z.namelist())
        prefix = "lorvante-%s/" % version
        for needed in ("CMakeLists.txt", "Makefile", "LICENSE", "windows/build-qt", "windows/zip.cmake"):
            if prefix + needed not in names:
                problems.append("the source has no %s%s" % (prefix, needed))
        print("%s: %d entries" % (source_zip, len(names)))

    for part, path in LICENCE_TEXTS.items():
        if path not in inside:
            problems.append("the licence text of %s is not at %s" % (part, path))
    readme = inside.get("README.txt", b"").decode("utf-8", "replace")
    named = {p.rstrip(".") for p in re.findall(r"\b((?:licenses|source-code)(?:\\[\w.-]+)+)", readme)}
    for path in sorted(named):
        unix = path.replace("\\", "/")
        if unix not in inside and not any(name.startswith(unix + "/") for name in inside):
            problems.append("README.txt names %s, which the zip does not hold" % path)
    for part, path in LICENCE_TEXTS.items():
        if path.replace("/", "\\") not in named:
            problems.append("README.txt does not name %s, the licence of %s" % (path.replace("/", "\\"), part))
    for name in sorted(inside):
        print("  %s" % name)


def is_text(data):
    try:
        return b"\0" not in data and bool(data.decode("utf-8"))
    except UnicodeDecodeError:
        return False


def line_ends(name, data, problems):
    lines = data.split(b"\r\n")
    bare = sum(line.count(b"\n") + line.count(b"\r") for line in lines)
    if bare:
        problems.append("%s: %d line ends are not CRLF" % (name, bare))
    if not bare and not data.endswith(b"\r\n"):
        problems.append("%s: its last line has no CRLF" % name)
    return len(lines) - 1


def check_texts(files, version, problems):
    top = top_folder(files, problems)
    readme = files.get(top + "README.txt", b"")
    if not readme.startswith(BOM):
        problems.append("README.txt does not start with the UTF-8 byte-order mark: %r" % readme[:3])
    try:
        text = readme[len(BOM):].decode("utf-8") if readme.startswith(BOM) else readme.decode("utf-8")
    except UnicodeDecodeError as error:
        problems.append("README.txt is not UTF-8: %s" % error)
        text = ""
    cyrillic = len(re.findall(r"[А-Яа-яЁё]", text))
    if cyrillic < 500 or "выход" not in text:
        problems.append("README.txt has %d Cyrillic letters and no Russian text to speak of" % cyrillic)
    print("README.txt: %d lines, %d Cyrillic letters" % (line_ends("README.txt", readme, problems), cyrillic))

    licences = {name[len(top):]: data for name, data in files.items() if name.startswith(top + "licenses/")}
    if not licences:
        problems.append("no licence texts in the zip")
    for name, data in sorted(licences.items()):
        print("%s: %d lines" % (name, line_ends(name, data, problems)))

    # Only the line ends change: the texts read as the tree's, whose files keep their Unix ends.
    source_zip = files.get(top + "source-code/lorvante-%s-source.zip" % version)
    if source_zip is None:
        problems.append("no source zip to compare with")
        return
    with zipfile.ZipFile(io.BytesIO(source_zip)) as z:
        sources = {info.filename: z.read(info) for info in z.infolist() if not info.is_dir()}
    with_crlf = sorted(name for name, data in sources.items() if b"\r\n" in data and is_text(data))
    if with_crlf:
        problems.append("source files with CRLF line ends: %s" % with_crlf[:10])
    ours = sources.get("lorvante-%s/LICENSE" % version)
    if ours is None or licences.get("licenses/lorvante.txt", b"").replace(b"\r\n", b"\n") != ours:
        problems.append("licenses/lorvante.txt is not the source's LICENSE with CRLF line ends")
    # The README as the source has it, with the version numbers filled in.
    template = sources.get("lorvante-%s/windows/README.txt" % version, b"").decode("utf-8", "replace")
    pattern = re.escape(template).replace(re.escape("@VERSION@"), re.escape(version))
    pattern = pattern.replace(re.escape("@QT_SOURCE_VERSION@"), r"[\w.+~-]+")
    if not template or not re.fullmatch(pattern, text.replace("\r\n", "\n")):
        problems.append("README.txt is not the source's windows/README.txt with CRLF line ends")
    lgpl = licences.get("licenses/qt/LGPL-3.0-only.txt", b"").decode("utf-8", "replace")
    if not re.search(r"GNU LESSER GENERAL PUBLIC LICENSE\s+Version 3, 29 June 2007\r\n", lgpl):
        problems.append("licenses/qt/LGPL-3.0-only.txt is not the LGPL 3")
    if re.search(r"@[A-Z_]+@", text) or version not in text:
        problems.append("README.txt does not carry the version %s in place of its placeholders" % version)


def check_readme(files, version, problems):
    top = top_folder(files, problems)
    text = files.get(top + "README.txt", b"").decode("utf-8", "replace").replace("\r\n", "\n")
    halves = text.split("\nLorvante %s for Windows\n" % version)
    if len(halves) != 2:
        problems.append("README.txt has no English half after its Russian one")
        halves = [text, text]
    russian, english = halves
    if len(re.findall(r"[А-Яа-яЁё]", russian)) < 10 * len(re.findall(r"[А-Яа-яЁё]", english)):
        problems.append("the first half of README.txt is not the Russian one")
    for what, in_russian, in_english in TOLD:
        for language, half, pattern in (("Russian", russian, in_russian), ("English", english, in_english)):
            if not re.search(pattern.replace(" ", r"\s+"), half, re.S):
                problems.append("README.txt does not say in %s: %s" % (language, what))
    # The folder of the source: said what it is, that it is only for building against another Qt
    # as the LGPL allows, in both languages.
    for language, half, words in (("Russian", russian, r"не нужна.*другой версией Qt.*LGPL"),
                                  ("English", english, r"does not need it.*another Qt.*LGPL")):
        said = [p for p in re.split(r"\n\s*\n", half)
                if "source-code" in p and re.search(words.replace(" ", r"\s+"), p, re.S)]
        if not said:
            problems.append("README.txt does not say in %s what the folder source-code is for" % language)


CASES = {"layout": check_layout, "texts": check_texts, "readme": check_readme}


def main():
    if len(sys.argv) != 4 or sys.argv[3] not in CASES:
        raise SystemExit(__doc__)
    path, version, case = sys.argv[1:]
    problems = []
    CASES[case](read(path), version, problems)
    if problems:
        print("FAILED:\n  " + "\n  ".join(problems))
        sys.exit(1)


if __name__ == "__main__":
    main()
