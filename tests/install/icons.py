#!/usr/bin/python3
"""The installed icons: the PNG is a real 48 by 48 PNG with an alpha channel, the SVG is
well-formed XML whose root is an SVG element with a square viewBox starting at the origin.

    icons.py <staging dir>
"""
import struct
import sys
import xml.etree.ElementTree as ET
import zlib

stage = sys.argv[1]
base = stage + "/usr/share/icons/hicolor"
problems = []

with open(base + "/48x48/apps/org.lorvante.Lorvante.png", "rb") as f:
    png = f.read()
if png[:8] != b"\x89PNG\r\n\x1a\n":
    problems.append("the PNG has no PNG signature")
else:
    length, kind = struct.unpack(">I4s", png[8:16])
    header = png[16:16 + length]
    crc, = struct.unpack(">I", png[16 + length:20 + length])
    if kind != b"IHDR" or length != 13 or zlib.crc32(kind + header) != crc:
        problems.append("the PNG does not start with a sound IHDR chunk")
    else:
        width, height, depth, colour = struct.unpack(">IIBB", header[:10])
        if (width, height) != (48, 48):
            problems.append("the PNG is %dx%d, not 48x48" % (width, height))
        if colour != 6:
            problems.append("the PNG has no alpha channel (colour type %d)" % colour)
        print("PNG: %dx%d, %d bits, colour type %d" % (width, height, depth, colour))

try:
    root = ET.parse(base + "/scalable/apps/org.lorvante.Lorvante.svg").getroot()
except ET.ParseError as error:
    problems.append("the SVG is not well-formed XML: %s" % error)
else:
    if root.tag != "{http://www.w3.org/2000/svg}svg":
        problems.append("the SVG's root is %s" % root.tag)
    box = [float(v) for v in (root.get("viewBox") or "").replace(",", " ").split()]
    if len(box) != 4 or box[0] != 0 or box[1] != 0 or box[2] != box[3] or box[2] <= 0:
        problems.append("the SVG's viewBox %r is not a square from the origin" % root.get("viewBox"))
    shapes = [e for e in root.iter() if e.tag.split("}")[-1] in ("rect", "polyline", "path", "circle", "polygon")]
    if not shapes:
        problems.append("the SVG draws nothing")
    print("SVG: viewBox %s, %d shapes" % (root.get("viewBox"), len(shapes)))

if problems:
    print("\n".join(problems))
    sys.exit(1)
