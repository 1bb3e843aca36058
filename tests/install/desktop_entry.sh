#!/bin/bash
# The installed desktop entry passes desktop-file-validate without errors or warnings, starts the
# installed program without arguments and names the installed icon.
#
#     desktop_entry.sh <staging dir>
set -euo pipefail
stage=$1
entry=$stage/usr/share/applications/org.lorvante.Lorvante.desktop

report=$(desktop-file-validate "$entry" 2>&1) || { echo "$report"; exit 1; }
[ -n "$report" ] && echo "$report"
if grep -Eq '(error|warning):' <<<"$report"; then
  exit 1
fi

key() { sed -n "s/^$1=//p" "$entry"; }
[ "$(key Type)" = Application ] || { echo "Type is not Application"; exit 1; }
[ "$(key Name)" = Lorvante ] || { echo "Name is not Lorvante"; exit 1; }
[ "$(key Exec)" = lorvante ] || { echo "Exec is '$(key Exec)', not the bare program name"; exit 1; }
[ -x "$stage/usr/bin/$(key Exec)" ] || { echo "Exec names no installed program"; exit 1; }
icon=$(key Icon)
[ "$icon" = org.lorvante.Lorvante ] || { echo "Icon is '$icon'"; exit 1; }
for f in 48x48/apps/$icon.png scalable/apps/$icon.svg; do
  [ -f "$stage/usr/share/icons/hicolor/$f" ] || { echo "icon $f is not installed"; exit 1; }
done
categories=$(key Categories)
for c in Education Languages; do
  grep -q "\(^\|;\)$c;" <<<"$categories" || { echo "Categories lack $c"; exit 1; }
done
echo "desktop entry valid: Exec=$(key Exec) Icon=$icon Categories=$categories"
