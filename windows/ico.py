"""Packs square PNG images into one Windows icon file, each stored as PNG (Windows Vista and later).

    ico.py OUT.ico IMAGE.png...
"""

import struct
import sys


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise SystemExit("ico.py: not a PNG image")
    return struct.unpack(">II", data[16:24])


def main():
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    images = []
    for path in sys.argv[2:]:
        with open(path, "rb") as f:
            images.append(f.read())
    header = struct.pack("<HHH", 0, 1, len(images))
    directory, offset = b"", 6 + 16 * len(images)
    for data in images:
        width, height = png_size(data)
        if width != height or width > 256:
            raise SystemExit(f"ico.py: an icon is square and at most 256 px, not {width}x{height}")
        # 256 is written as 0; 32 bits per pixel, one plane.
        directory += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(sys.argv[1], "wb") as f:
        f.write(header + directory + b"".join(images))


if __name__ == "__main__":
    main()
