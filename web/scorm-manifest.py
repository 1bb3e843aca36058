#!/usr/bin/env python3
"""Writes imsmanifest.xml for a folder that holds the page: one SCO of SCORM 1.2, started at
index.html, with every file of the folder listed as its resource's files.

    scorm-manifest.py FOLDER VERSION
"""
import os
import sys
from xml.sax.saxutils import quoteattr, escape

TITLE = "LORVANTE — немецкий язык, 2 класс"


def files_of(folder):
    found = []
    for top, dirs, names in os.walk(folder):
        dirs.sort()
        for name in sorted(names):
            path = os.path.relpath(os.path.join(top, name), folder).replace(os.sep, "/")
            if path != "imsmanifest.xml":
                found.append(path)
    return found


def main():
    folder, version = sys.argv[1], sys.argv[2]
    listed = "\n".join(f"      <file href={quoteattr(path)}/>" for path in files_of(folder))
    manifest = f"""<?xml version="1.0" encoding="UTF-8"?>
<manifest identifier="org.lorvante.Lorvante" version={quoteattr(version)}
          xmlns="http://www.imsproject.org/xsd/imscp_rootv1p1p2"
          xmlns:adlcp="http://www.adlnet.org/xsd/adlcp_rootv1p2"
          xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
          xsi:schemaLocation="http://www.imsproject.org/xsd/imscp_rootv1p1p2 imscp_rootv1p1p2.xsd http://www.imsglobal.org/xsd/imsmd_rootv1p2p1 imsmd_rootv1p2p1.xsd http://www.adlnet.org/xsd/adlcp_rootv1p2 adlcp_rootv1p2.xsd">
  <metadata>
    <schema>ADL SCORM</schema>
    <schemaversion>1.2</schemaversion>
  </metadata>
  <organizations default="lorvante">
    <organization identifier="lorvante">
      <title>{escape(TITLE)}</title>
      <item identifier="exercise" identifierref="page">
        <title>{escape(TITLE)}</title>
      </item>
    </organization>
  </organizations>
  <resources>
    <resource identifier="page" type="webcontent" adlcp:scormtype="sco" href="index.html">
{listed}
    </resource>
  </resources>
</manifest>
"""
    with open(os.path.join(folder, "imsmanifest.xml"), "w", encoding="utf-8") as out:
        out.write(manifest)


if __name__ == "__main__":
    main()
