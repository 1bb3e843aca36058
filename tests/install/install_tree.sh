#!/bin/bash
# Installs the built program into a fresh staging directory, as a package build would
# (DESTDIR with the prefix /usr), and checks that exactly the expected files arrive.
#
#     install_tree.sh <build dir> <source dir> <staging dir>
set -euo pipefail
build=$1 source=$2 stage=$3

rm -rf "$stage"
mkdir -p "$stage"
DESTDIR="$stage" cmake --install "$build" --prefix /usr >"$stage.log" 2>&1 || { cat "$stage.log"; exit 1; }

expected="usr/bin/lorvante
usr/share/applications/org.lorvante.Lorvante.desktop
usr/share/doc/lorvante/changelog.Debian.gz
usr/share/lintian/overrides/lorvante
usr/share/man/man6/lorvante.6.gz
usr/share/icons/hicolor/48x48/apps/org.lorvante.Lorvante.png
usr/share/icons/hicolor/scalable/apps/org.lorvante.Lorvante.svg
usr/share/metainfo/org.lorvante.Lorvante.metainfo.xml"
if [ -f "$source/LICENSE" ]; then
  expected="$expected
usr/share/doc/lorvante/copyright"
fi
actual=$(cd "$stage" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
expected=$(LC_ALL=C sort <<<"$expected")
if [ "$actual" != "$expected" ]; then
  echo "installed files differ from the expected ones:"
  diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi

[ -x "$stage/usr/bin/lorvante" ] || { echo "usr/bin/lorvante is not executable"; exit 1; }
for f in $(cd "$stage" && find usr/share -type f); do
  perms=$(stat -c %a "$stage/$f")
  [ "$perms" = 644 ] || { echo "$f has mode $perms, not 644"; exit 1; }
done
echo "installed: $(wc -l <<<"$actual") files"
echo "$actual"
