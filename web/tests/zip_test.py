"""The browser build's zip, opened as a teacher gets it.

    /usr/bin/python3 -B web/tests/zip_test.py build-web/lorvante-VERSION-web.zip

- One folder, lorvante-VERSION-web/, holding everything.
- The page: index.html and every file it references (scripts, styles and the faces they load,
  icons, the web app manifest and the manifest's icons, the .wasm the script loads), the service
  worker it registers, whose list of files to keep holds every one of those, and nothing outside
  the folder.
- lorvante.html: one file with everything inside (no script, style, face or picture loaded from
  beside it), so that it opens from a disk.
- README.txt in Russian and English, naming both ways in (index.html, lorvante.html).
- licenses/: the licence text of each thing inside: ours, DejaVu's faces, emscripten's own code
  and its runtime libraries (musl's C library, libc++ and libc++abi, compiler-rt); none of Qt,
  which is no longer inside.
- source-code/: the program's source.
The licence check is also run on copies of the zip with one licence left out each, and must fail.
"""

import base64
import functools
import io
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest
import zipfile
from html.parser import HTMLParser
from posixpath import dirname, join, normpath
from urllib.parse import urlsplit

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
ZIP = None  # set from the command line

# What a licence text must say for each thing inside: a name that says what it covers, and a
# phrase of the licence itself. Each entry: (what, names, phrases); a text passes when it holds one
# of the names and one of the phrases. Whitespace is compared collapsed.
LICENCES = [
    ("DejaVu fonts", ["DejaVu"], ["Bitstream Vera"]),
    ("emscripten", ["Emscripten"], ["University of Illinois/NCSA Open Source License", "Permission is hereby granted, free of charge"]),
    ("musl C library", ["musl"], ["Permission is hereby granted, free of charge"]),
    ("libc++", ["libc++", "libcxx/"], ["LLVM Exceptions", "University of Illinois", "Neither the names of the LLVM Team"]),
    ("libc++abi", ["libc++abi", "libcxxabi"], ["LLVM Exceptions", "University of Illinois", "Neither the names of the LLVM Team"]),
    ("compiler-rt", ["compiler-rt"], ["LLVM Exceptions", "University of Illinois", "Neither the names of the LLVM Team"]),
]
QT_MARKS = ["The Qt Company", "Qt Toolkit"]

TEXT_TYPES = (".html", ".js", ".css", ".json", ".webmanifest", ".txt", ".svg")
FILE_NAME = r"[A-Za-z0-9_.\-/]+\.(?:js|wasm|css|woff2|woff|ttf|png|svg|ico|json|webmanifest|html)"


def collapse(text):
    return " ".join(text.split())


def missing_licences(texts):
    """The things inside that no licence text covers, given the texts of licenses/ by name."""
    missing = []
    for what, names, phrases in LICENCES:
        if not any(any(n in t for n in names) and any(collapse(p) in collapse(t) for p in phrases) for t in texts.values()):
            missing.append(what)
    return missing


class Links(HTMLParser):
    """The URLs an HTML page refers to, with the element and attribute each is in, and its
    inline scripts and styles."""

    def __init__(self):
        super().__init__()
        self.links, self.inline, self._in = [], [], None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        for name in ("src", "href", "poster", "data"):
            if attrs.get(name):
                self.links.append((tag, attrs.get("rel", ""), attrs[name]))
        if attrs.get("srcset"):
            for part in attrs["srcset"].split(","):
                self.links.append((tag, "srcset", part.split()[0]))
        if tag in ("script", "style"):
            self._in = tag
        if attrs.get("style"):
            self.inline.append(("style", attrs["style"]))

    def handle_endtag(self, tag):
        if tag == self._in:
            self._in = None

    def handle_data(self, data):
        if self._in:
            self.inline.append((self._in, data))


def is_local(url):
    parts = urlsplit(url)
    return not parts.scheme and not parts.netloc and not url.startswith("#") and parts.path not in ("", ".")


class Zip:
    def __init__(self, path):
        self.zip = zipfile.ZipFile(path)
        self.names = [n for n in self.zip.namelist() if not n.endswith("/")]
        tops = {n.split("/", 1)[0] for n in self.zip.namelist()}
        self.top = tops.pop() if len(tops) == 1 else None

    def has(self, path):
        return path in self.names

    def read(self, path):
        return self.zip.read(path)

    def text(self, path):
        return self.read(path).decode("utf-8-sig")

    def under(self, folder):
        return [n for n in self.names if n.startswith(folder + "/")]


def page_needs(z, top):
    """Every file of the folder that index.html needs, found by following its references: the
    URLs in HTML, the url() and @import of styles, the files a script names, a manifest's icons;
    and the service worker registered, apart, which is not part of what it keeps."""
    needed, worker, seen = set(), None, set()
    todo = [join(top, "index.html")]
    problems = []

    def refer(base, url, what):
        url = urlsplit(url).path
        if not url or url.startswith("data:"):
            return
        target = normpath(join(dirname(base), url)) if not url.startswith("/") else None
        if target is None or not target.startswith(top + "/"):
            problems.append(f"{base} refers to {url!r} outside its folder ({what})")
            return
        if target.endswith("/"):
            target += "index.html"
        if not z.has(target):
            problems.append(f"{base} refers to {url!r} ({what}), which the zip does not hold")
            return
        needed.add(target)
        if target not in seen:
            seen.add(target)
            todo.append(target)

    while todo:
        path = todo.pop()
        seen.add(path)
        if path == worker or not path.endswith(TEXT_TYPES):  # the worker's own list is checked apart
            continue
        text = z.text(path)
        styles, scripts = [], []
        if path.endswith(".html"):
            links = Links()
            links.feed(text)
            for tag, rel, url in links.links:
                if is_local(url):
                    refer(path, url, f"<{tag}{' rel=' + rel if rel else ''}>")
            styles = [t for kind, t in links.inline if kind == "style"]
            scripts = [t for kind, t in links.inline if kind == "script"]
        elif path.endswith(".css"):
            styles = [text]
        elif path.endswith(".js"):
            scripts = [text]
        elif path.endswith((".json", ".webmanifest")):
            manifest = json.loads(text)
            for icon in manifest.get("icons", []):
                refer(path, icon["src"], "a manifest icon")
        for style in styles:
            for url in re.findall(r"url\(\s*['\"]?([^'\")]+)['\"]?\s*\)", style) + re.findall(r"@import\s+['\"]([^'\"]+)", style):
                if is_local(url):
                    refer(path, url, "a style")
        for script in scripts:
            for url in re.findall(r"serviceWorker\s*\.\s*register\(\s*['\"]([^'\"]+)['\"]", script):
                target = normpath(join(dirname(path), url))
                if not z.has(target):
                    problems.append(f"{path} registers the service worker {url!r}, which the zip does not hold")
                worker = target
            for url in re.findall(r"['\"`](\.?/?" + FILE_NAME + r")['\"`]", script):
                if is_local(url) and "/" not in url.lstrip("./") and z.has(normpath(join(dirname(path), url))):
                    refer(path, url, "a name in a script")
                elif url.endswith(".wasm"):
                    refer(path, url, "the program a script loads")
    return needed, worker, problems


class TheZip(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.z = Zip(ZIP)
        cls.top = cls.z.top

    def test_one_folder_named_for_the_version(self):
        self.assertIsNotNone(self.top, "the zip holds one folder")
        self.assertRegex(self.top, r"^lorvante-\d+\.\d+\.\d+-web$")
        self.assertTrue(os.path.basename(ZIP).startswith(self.top), f"{ZIP} is named for its folder {self.top}")
        for n in self.z.names:
            self.assertNotIn("..", n.split("/"), n)

    def test_index_and_everything_it_needs(self):
        needed, worker, problems = page_needs(self.z, self.top)
        self.assertEqual(problems, [])
        kinds = {os.path.splitext(n)[1] for n in needed}
        for kind in (".js", ".wasm", ".woff2"):
            self.assertIn(kind, kinds, f"the page loads a {kind} file of its own ({sorted(needed)})")
        self.assertTrue(any(n.endswith((".json", ".webmanifest")) for n in needed), "the page names its web app manifest")
        print(f"\nthe page needs {len(needed)} files beside index.html: {sorted(n[len(self.top) + 1:] for n in needed)}")

    def test_the_manifest(self):
        needed, _, _ = page_needs(self.z, self.top)
        manifests = [n for n in needed if n.endswith((".json", ".webmanifest"))]
        self.assertEqual(len(manifests), 1, manifests)
        manifest = json.loads(self.z.text(manifests[0]))
        self.assertTrue(manifest.get("name"), "the manifest names the exercise")
        self.assertTrue(manifest.get("icons"), "the manifest has an icon for a home screen")
        self.assertTrue(any("192" in i.get("sizes", "") or "any" in i.get("sizes", "") for i in manifest["icons"]),
                        f"a home screen's icon of 192 px or scalable among {manifest['icons']}")
        self.assertIn(manifest.get("display"), ("standalone", "fullscreen", "minimal-ui", "browser"))
        start = manifest.get("start_url", ".")
        self.assertTrue(is_local(start) or start in (".", "./"), f"start_url {start!r} lies in the folder")

    def test_the_service_worker_keeps_every_file_the_page_needs(self):
        needed, worker, _ = page_needs(self.z, self.top)
        self.assertIsNotNone(worker, "index.html or its script registers a service worker")
        text = self.z.text(worker)
        listed = set()
        for url in re.findall(r"['\"`]([^'\"`\s]*)['\"`]", text):
            if url in ("./", ".", "") and "caches" in text:
                listed.add(join(self.top, "index.html"))
            elif re.fullmatch(r"\.?/?" + FILE_NAME, url):
                listed.add(normpath(join(dirname(worker), url)))
        self.assertIn(join(self.top, "index.html"), listed, "the service worker keeps the page itself")
        self.assertEqual(sorted(needed - {worker} - listed), [], "every file the page needs is kept for offline use")
        self.assertEqual(sorted(n for n in listed if not self.z.has(n)), [], "the service worker lists only files the zip holds")
        self.assertNotRegex(text, r"https?://", "the service worker names no other site")

    def test_the_single_file_holds_everything(self):
        path = join(self.top, "lorvante.html")
        self.assertTrue(self.z.has(path), "the zip holds lorvante.html")
        text = self.z.text(path)
        links = Links()
        links.feed(text)
        outside = [(tag, rel, url) for tag, rel, url in links.links
                   if is_local(url) and not (tag == "link" and rel in ("icon", "manifest") and url.startswith("data:"))]
        self.assertEqual(outside, [], "lorvante.html loads nothing from beside it")
        styles = " ".join(t for kind, t in links.inline if kind == "style")
        faces = re.findall(r"@font-face\s*{[^}]*}", styles)
        self.assertTrue(faces, "lorvante.html carries its faces")
        for face in faces:
            urls = re.findall(r"url\(\s*['\"]?([^'\")]+)", face)
            self.assertTrue(urls and all(u.startswith("data:") for u in urls), f"a face inside the file: {face[:120]}")
        # The program and every face of the folder's page, byte for byte, in base64.
        carried = [n for n in self.z.names if n.startswith(self.top + "/") and n.endswith((".wasm", ".woff2"))
                   and "/licenses/" not in n]
        self.assertTrue(any(n.endswith(".wasm") for n in carried))
        for name in carried:
            self.assertTrue(base64.b64encode(self.z.read(name)).decode() in text, f"lorvante.html carries {name}")
        self.assertFalse(re.search(r"(src|href)\s*=\s*['\"]https?://", text), "nothing from elsewhere")

    def test_readme_in_russian_and_english(self):
        path = join(self.top, "README.txt")
        self.assertTrue(self.z.has(path))
        text = self.z.text(path)
        self.assertGreater(len(re.findall(r"[а-яё]", text, re.I)), 500, "a Russian part")
        self.assertGreater(len(re.findall(r"\b(the|and|to|of|in|it)\b", text)), 50, "an English part")
        for name in ("index.html", "lorvante.html", "licenses", "source-code", "Firefox", "Chromium", "WebKit"):
            self.assertIn(name, text)
        self.assertNotIn("@", re.sub(r"\S+@\S+\.\w+", "", text), "every @VERSION@ put in")
        self.assertNotIn("LGPL", text, "no Qt inside, so no LGPL to name")

    def test_licence_texts(self):
        texts = {n: self.z.text(n) for n in self.z.under(join(self.top, "licenses"))}
        self.assertTrue(texts, "licenses/ holds the licence texts")
        with open(os.path.join(ROOT, "LICENSE"), encoding="utf-8") as f:
            ours = collapse(f.read())
        self.assertTrue(any(collapse(t) == ours for t in texts.values()), "our own licence, as LICENSE has it")
        self.assertEqual(missing_licences(texts), [])
        qt = [n for n, t in texts.items() if any(m in t for m in QT_MARKS)]
        self.assertEqual(qt, [], "no licence of Qt, which is no longer inside")

    def test_a_missing_licence_fails(self):
        texts = {n: self.z.text(n) for n in self.z.under(join(self.top, "licenses"))}
        for what, names, phrases in LICENCES:
            with self.subTest(left_out=what):
                carriers = [n for n, t in texts.items() if any(x in t for x in names) and any(collapse(p) in collapse(t) for p in phrases)]
                rest = {n: t for n, t in texts.items() if n not in carriers}
                self.assertIn(what, missing_licences(rest), f"without {carriers} the check misses {what}")

    def test_the_zip_without_a_licence_fails_as_a_whole(self):
        """The whole check, run on a copy of the zip without DejaVu's licence, fails."""
        texts = {n: self.z.text(n) for n in self.z.under(join(self.top, "licenses"))}
        carriers = {n for n, t in texts.items() if "Bitstream Vera" in t}
        with tempfile.TemporaryDirectory() as tmp:
            copy = os.path.join(tmp, os.path.basename(ZIP))
            with zipfile.ZipFile(copy, "w") as out:
                for info in self.z.zip.infolist():
                    if info.filename not in carriers:
                        out.writestr(info, self.z.zip.read(info.filename))
            result = subprocess.run([sys.executable, "-B", os.path.abspath(__file__), copy, "TheZip.test_licence_texts"],
                                    capture_output=True, text=True, timeout=120)
        self.assertNotEqual(result.returncode, 0, "the check passes a zip without DejaVu's licence")
        self.assertIn("DejaVu fonts", result.stderr)

    def test_source_code(self):
        """The tree in source-code/, as files or as a zip of its own there."""
        folder = join(self.top, "source-code")
        files = {n: functools.partial(self.z.read, n) for n in self.z.under(folder)}
        inner = [n for n in files if n.endswith(".zip")]
        if len(files) == 1 and inner:
            nested = zipfile.ZipFile(io.BytesIO(self.z.read(inner[0])))
            files = {n: functools.partial(nested.read, n) for n in nested.namelist() if not n.endswith("/")}
        roots = sorted({n[:-len("quiz/board.cpp")] for n in files if n.endswith("quiz/board.cpp")})
        self.assertEqual(len(roots), 1, f"source-code/ holds the program's tree once: {roots}")
        root = roots[0]
        tracked = subprocess.run(["git", "-C", ROOT, "ls-files", "CMakeLists.txt", "LICENSE", "quiz", "window", "form", "web"],
                                 capture_output=True, text=True, check=True).stdout.split()
        wanted = [t for t in tracked if not t.startswith("web/tests/") and not t.startswith("web/package")]
        self.assertTrue(wanted)
        absent = [t for t in wanted if root + t not in files]
        self.assertEqual(absent, [], "every source of the program and its browser build")
        with open(os.path.join(ROOT, "LICENSE"), "rb") as f:
            self.assertEqual(files[root + "LICENSE"](), f.read())


if __name__ == "__main__":
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    ZIP = sys.argv.pop(1)
    unittest.main(verbosity=2)
