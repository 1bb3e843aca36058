#!/usr/bin/python3
"""The installed program's window carries the installed 48 by 48 icon: started on a private Xvfb
display, its main window's _NET_WM_ICON holds exactly the pixels of the PNG.

    window_icon.py <program> <icon.png>
"""
import os
import struct
import subprocess
import sys
import tempfile
import time
import zlib

program, icon = sys.argv[1:]


def read_png(path):
    """The pixels of a non-interlaced 8-bit RGBA PNG, as (width, height, [(a, r, g, b), ...])."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, header, idat = 8, None, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert (depth, colour, interlace) == (8, 6, 0), "not a plain 8-bit RGBA PNG"
    raw, stride, rows, previous = zlib.decompress(idat), width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - 4] if x >= 4 else 0
            up = previous[x]
            upleft = previous[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - upleft
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - upleft)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else upleft)) & 255
        rows.append(line)
        previous = line
    pixels = [(r[x + 3], r[x], r[x + 1], r[x + 2]) for r in rows for x in range(0, stride, 4)]
    return width, height, pixels


def main():
    width, height, expected = read_png(icon)
    with tempfile.TemporaryDirectory() as scratch:
        display_file = os.path.join(scratch, "display")
        with open(display_file, "w") as out:
            xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(out.fileno()), "-screen", "0", "1024x768x24",
                                     "-nolisten", "tcp"], pass_fds=[out.fileno()],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        program_process = None
        try:
            deadline = time.monotonic() + 10
            display = ""
            while not display.endswith("\n"):
                if time.monotonic() > deadline or xvfb.poll() is not None:
                    sys.exit("Xvfb did not start")
                time.sleep(0.05)
                with open(display_file) as f:
                    display = f.read()
            env = dict(os.environ, DISPLAY=":" + display.strip(), QT_QPA_PLATFORM="xcb")
            env.pop("WAYLAND_DISPLAY", None)
            program_process = subprocess.Popen([program], env=env)
            window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^LORVANTE$"],
                                    env=env, capture_output=True, text=True, timeout=20).stdout.split()
            if not window:
                sys.exit("the program's window did not appear")
            values = subprocess.run(["xprop", "-id", window[0], "-notype", "-f", "_NET_WM_ICON", "32c", "=$0+",
                                     "_NET_WM_ICON"], env=env, capture_output=True, text=True, timeout=10).stdout
        finally:
            for process in (program_process, xvfb):
                if process is not None:
                    process.terminate()
                    try:
                        process.wait(timeout=5)
                    except subprocess.TimeoutExpired:
                        process.kill()
                        process.wait()
    if "=" not in values:
        sys.exit("the window has no _NET_WM_ICON: %r" % values.strip())
    numbers = [int(v) for v in values.split("=", 1)[1].replace(",", " ").split()]
    icons, pos = {}, 0
    while pos + 2 <= len(numbers):
        w, h = numbers[pos], numbers[pos + 1]
        icons[(w, h)] = numbers[pos + 2:pos + 2 + w * h]
        pos += 2 + w * h
    print("window icon sizes: %s" % ", ".join("%dx%d" % size for size in sorted(icons)))
    if (width, height) not in icons:
        sys.exit("the window has no %dx%d icon" % (width, height))
    actual = [((v >> 24) & 255, (v >> 16) & 255, (v >> 8) & 255, v & 255) for v in icons[(width, height)]]
    differing = sum(1 for a, e in zip(actual, expected) if a != e)
    if len(actual) != len(expected) or differing:
        sys.exit("%d of the window icon's %d pixels differ from %s" % (differing, len(expected), icon))
    print("the window icon is the installed %dx%d PNG, pixel for pixel" % (width, height))


main()
