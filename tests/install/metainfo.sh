#!/bin/bash
# The installed AppStream metainfo passes appstreamcli's validation, strictly (no errors, warnings
# or infos; pedantic hints are shown but allowed: the one there is, the upper-case letters of the
# reverse-DNS id, comes with the id), and fits the rest of the installation.
#
#     metainfo.sh <staging dir> <project version>
set -euo pipefail
stage=$1 version=$2
metainfo=$stage/usr/share/metainfo/org.lorvante.Lorvante.metainfo.xml

appstreamcli validate --no-net --strict --pedantic "$metainfo"

/usr/bin/python3 - "$stage" "$version" "$metainfo" <<'PY'
import os, sys
import xml.etree.ElementTree as ET

stage, version, path = sys.argv[1:]
root = ET.parse(path).getroot()
def text(tag):
    node = root.find(tag)
    return None if node is None else (node.text or "").strip()
problems = []
if root.get("type") != "desktop-application":
    problems.append("component type is not desktop-application")
if text("id") != "org.lorvante.Lorvante":
    problems.append("id is %r" % text("id"))
if text("metadata_license") != "CC0-1.0" or text("project_license") != "MIT":
    problems.append("licences are %r and %r" % (text("metadata_license"), text("project_license")))
launchable = root.find("launchable[@type='desktop-id']")
if launchable is None or not os.path.isfile(os.path.join(stage, "usr/share/applications", launchable.text.strip())):
    problems.append("the launchable names no installed desktop entry")
binary = text("provides/binary")
if not binary or not os.access(os.path.join(stage, "usr/bin", binary), os.X_OK):
    problems.append("provides/binary names no installed program")
rating = root.find("content_rating")
if rating is None or rating.get("type") != "oars-1.1":
    problems.append("no oars-1.1 content rating")
releases = root.findall("releases/release")
if not releases or releases[0].get("version") != version or not releases[0].get("date"):
    problems.append("the newest release is not %s with a date" % version)
if problems:
    print("\n".join(problems))
    sys.exit(1)
print("metainfo fits: id %s, release %s of %s" % (text("id"), version, releases[0].get("date")))
PY
