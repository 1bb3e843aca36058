"""Puts the browser build's page together in its folder.

    make-page.py STAGE --program DIR --fonts DIR --icons PNG48 PNG192 PNG512

From page.html, page.css, loader.js and sw.js beside this script, the program's lorvante.js and
lorvante.wasm in DIR and the cut faces in --fonts (listed in its faces.json, as cut-fonts.py made
them), it writes to STAGE:

- index.html, carrying the program's small script inline, with lorvante.wasm, fonts/, icon.png,
  icon-192.png, icon-512.png, manifest.webmanifest and sw.js, for a web server: the code and every
  face are asked for at once;
- lorvante.html, one file with all of it inside (the code as base64, the faces and the icon as
  data: URLs), that a browser opens from a disk.
"""

import base64
import hashlib
import json
import os
import re
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
# The cuts' family, as page.css asks for it.
FAMILY = "Lorvante"


def read(path, mode="r"):
    with open(path, mode, **({} if "b" in mode else {"encoding": "utf-8"})) as f:
        return f.read()


def write(path, data):
    with open(path, "wb" if isinstance(data, bytes) else "w", **({} if isinstance(data, bytes) else {"encoding": "utf-8"})) as f:
        f.write(data)


def data_url(kind, data):
    return f"data:{kind};base64,{base64.b64encode(data).decode('ascii')}"


def font_faces(faces, url):
    return "\n".join(
        f'@font-face {{ font-family: {FAMILY}; src: url({url(f["file"])}) format("woff2"); '
        f'font-weight: {"bold" if f["bold"] else "normal"}; font-style: {"italic" if f["italic"] else "normal"}; }}'
        for f in faces)


def inline_script(code):
    # Nothing in the code may end the script element early.
    if re.search(r"</script|<!--", code, re.IGNORECASE):
        raise SystemExit("a script holds </script or <!--, which cannot go inline")
    return f"<script>\n{code.strip()}\n</script>"


def page(head, style, scripts):
    html = read(os.path.join(HERE, "page.html"))
    for key, value in (("@HEAD@", head), ("@STYLE@", style), ("@SCRIPTS@", scripts)):
        html = html.replace(key, value)
    return html


def main():
    args = sys.argv[1:]
    try:
        stage = args[0]
        program = args[args.index("--program") + 1]
        fonts_dir = args[args.index("--fonts") + 1]
        icons = args[args.index("--icons") + 1:]
        assert len(icons) == 3
    except (IndexError, ValueError, AssertionError):
        raise SystemExit(__doc__)

    css = read(os.path.join(HERE, "page.css")).strip()
    loader = read(os.path.join(HERE, "scorm.js")) + "\n" + read(os.path.join(HERE, "loader.js"))
    module_js = read(os.path.join(program, "lorvante.js"))
    wasm = read(os.path.join(program, "lorvante.wasm"), "rb")
    faces = json.loads(read(os.path.join(fonts_dir, "faces.json")))
    fonts = {f["file"]: read(os.path.join(fonts_dir, f["file"]), "rb") for f in faces}
    icon_bytes = [read(p, "rb") for p in icons]

    if os.path.exists(stage):
        shutil.rmtree(stage)
    os.makedirs(os.path.join(stage, "fonts"))

    # The folder, for a web server.
    write(os.path.join(stage, "lorvante.wasm"), wasm)
    for name, data in fonts.items():
        write(os.path.join(stage, "fonts", name), data)
    icon_names = ["icon.png", "icon-192.png", "icon-512.png"]
    for name, data in zip(icon_names, icon_bytes):
        write(os.path.join(stage, name), data)
    # The code and the faces are asked for at once, beside the program (a face is needed only once
    # its text shows, the grade's after a grading, which may come offline); not from a disk,
    # where the page cannot read them and only says so.
    early = [["lorvante.wasm", "fetch", "application/wasm"]] + [[f"fonts/{f['file']}", "font", "font/woff2"] for f in faces]
    head = ['<link rel="icon" href="icon.png">', inline_script(
        f"if (location.protocol !== 'file:') {json.dumps(early)}.forEach(function (f) {{\n"
        "  var link = document.createElement('link');\n"
        "  link.rel = 'preload'; link.href = f[0]; link.as = f[1]; link.type = f[2]; link.crossOrigin = 'anonymous';\n"
        "  document.head.appendChild(link);\n"
        "});")]
    style = font_faces(faces, lambda name: f"fonts/{name}") + "\n" + css
    # The program's script inline: as a file of its own, asked for only once the page is parsed, it
    # held back the code's compiling and the window by a round trip.
    scripts = inline_script(module_js) + "\n" + inline_script(loader)
    index = page("\n".join(head), style, scripts)
    write(os.path.join(stage, "index.html"), index)
    manifest = {
        "name": "LORVANTE", "short_name": "LORVANTE", "lang": "ru",
        "description": "Упражнение по немецкому языку для 2 класса",
        "start_url": "./", "scope": "./", "display": "standalone",
        "background_color": "#000000", "theme_color": "#000000",
        "icons": [{"src": name, "sizes": f"{size}x{size}", "type": "image/png"}
                  for name, size in zip(icon_names, (48, 192, 512))],
    }
    write(os.path.join(stage, "manifest.webmanifest"), json.dumps(manifest, ensure_ascii=False, indent=1) + "\n")
    kept = ["./", "index.html", "lorvante.wasm", "manifest.webmanifest"] + icon_names
    kept += [f"fonts/{f['file']}" for f in faces]
    digest = hashlib.sha256()
    for name in kept[1:]:
        digest.update(read(os.path.join(stage, name), "rb"))
    worker = read(os.path.join(HERE, "sw.js")).replace("@VERSION@", digest.hexdigest()[:16])
    write(os.path.join(stage, "sw.js"), worker.replace("@FILES@", json.dumps(kept)))

    # The single file, for a disk.
    head = f'<link rel="icon" href="{data_url("image/png", icon_bytes[0])}">'
    style = font_faces(faces, lambda name: data_url("font/woff2", fonts[name])) + "\n" + css
    scripts = "\n".join([inline_script(f'var LORVANTE_WASM = "{base64.b64encode(wasm).decode("ascii")}";'),
                         inline_script(module_js), inline_script(loader)])
    write(os.path.join(stage, "lorvante.html"), page(head, style, scripts))


if __name__ == "__main__":
    main()
