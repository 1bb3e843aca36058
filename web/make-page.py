"""Puts the browser build's page together in its folder.

    make-page.py STAGE --program DIR --fonts DIR --preload FACE... --icons PNG48 PNG192 PNG512

From page.html, page.css, loader.js and sw.js beside this script, the program's lorvante.js and
lorvante.wasm in DIR and the cut faces (*.woff2) in --fonts, it writes to STAGE:

- index.html with lorvante.js, lorvante.wasm, fonts/, icon.png, icon-192.png, icon-512.png,
  manifest.webmanifest and sw.js, for a web server: the faces named by --preload (file names
  without .woff2, those the window's texts use) are asked for at once, beside the program;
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
FAMILY = "Lorvante"
# A face's style by the end of its file name.
STYLES = {"": ("normal", "normal"), "-Bold": ("bold", "normal"), "-Oblique": ("normal", "italic"),
          "-BoldOblique": ("bold", "italic")}


def read(path, mode="r"):
    with open(path, mode, **({} if "b" in mode else {"encoding": "utf-8"})) as f:
        return f.read()


def write(path, data):
    with open(path, "wb" if isinstance(data, bytes) else "w", **({} if isinstance(data, bytes) else {"encoding": "utf-8"})) as f:
        f.write(data)


def data_url(kind, data):
    return f"data:{kind};base64,{base64.b64encode(data).decode('ascii')}"


def font_faces(fonts, url):
    rules = []
    for name in sorted(fonts):
        stem = name[: -len(".woff2")]
        style = next((s for suffix, s in sorted(STYLES.items(), key=lambda i: -len(i[0])) if stem.endswith(suffix)))
        rules.append(f'@font-face {{ font-family: {FAMILY}; src: url({url(name)}) format("woff2"); '
                     f'font-weight: {style[0]}; font-style: {style[1]}; }}')
    return "\n".join(rules)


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
        at = args.index("--preload")
        preload = args[at + 1: args.index("--icons")]
        icons = args[args.index("--icons") + 1:]
        assert len(icons) == 3
    except (IndexError, ValueError, AssertionError):
        raise SystemExit(__doc__)

    css = read(os.path.join(HERE, "page.css")).strip()
    loader = read(os.path.join(HERE, "scorm.js")) + "\n" + read(os.path.join(HERE, "loader.js"))
    module_js = read(os.path.join(program, "lorvante.js"))
    wasm = read(os.path.join(program, "lorvante.wasm"), "rb")
    fonts = {n: read(os.path.join(fonts_dir, n), "rb") for n in os.listdir(fonts_dir) if n.endswith(".woff2")}
    for face in preload:
        if face + ".woff2" not in fonts:
            raise SystemExit(f"{face}.woff2 is not among the faces")
    icon_bytes = [read(p, "rb") for p in icons]

    if os.path.exists(stage):
        shutil.rmtree(stage)
    os.makedirs(os.path.join(stage, "fonts"))

    # The folder, for a web server.
    write(os.path.join(stage, "lorvante.js"), module_js)
    write(os.path.join(stage, "lorvante.wasm"), wasm)
    for name, data in fonts.items():
        write(os.path.join(stage, "fonts", name), data)
    icon_names = ["icon.png", "icon-192.png", "icon-512.png"]
    for name, data in zip(icon_names, icon_bytes):
        write(os.path.join(stage, name), data)
    # The code and the faces the window's texts use are asked for at once, beside the program; not
    # from a disk, where the page cannot read them and only says so.
    early = [["lorvante.wasm", "fetch", "application/wasm"]] + [[f"fonts/{face}.woff2", "font", "font/woff2"] for face in preload]
    head = ['<link rel="icon" href="icon.png">', inline_script(
        f"if (location.protocol !== 'file:') {json.dumps(early)}.forEach(function (f) {{\n"
        "  var link = document.createElement('link');\n"
        "  link.rel = 'preload'; link.href = f[0]; link.as = f[1]; link.type = f[2]; link.crossOrigin = 'anonymous';\n"
        "  document.head.appendChild(link);\n"
        "});")]
    style = font_faces(fonts, lambda name: f"fonts/{name}") + "\n" + css
    scripts = '<script src="lorvante.js"></script>\n' + inline_script(loader)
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
    kept = ["./", "index.html", "lorvante.js", "lorvante.wasm", "manifest.webmanifest"] + icon_names
    kept += [f"fonts/{name}" for name in sorted(fonts)]
    digest = hashlib.sha256()
    for name in kept[1:]:
        digest.update(read(os.path.join(stage, name), "rb"))
    worker = read(os.path.join(HERE, "sw.js")).replace("@VERSION@", digest.hexdigest()[:16])
    write(os.path.join(stage, "sw.js"), worker.replace("@FILES@", json.dumps(kept)))

    # The single file, for a disk.
    head = f'<link rel="icon" href="{data_url("image/png", icon_bytes[0])}">'
    style = font_faces(fonts, lambda name: data_url("font/woff2", fonts[name])) + "\n" + css
    scripts = "\n".join([inline_script(f'var LORVANTE_WASM = "{base64.b64encode(wasm).decode("ascii")}";'),
                         inline_script(module_js), inline_script(loader)])
    write(os.path.join(stage, "lorvante.html"), page(head, style, scripts))


if __name__ == "__main__":
    main()
