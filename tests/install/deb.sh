#!/bin/bash
# Builds the Debian package with CPack into a fresh directory and checks its control fields, its
# dependencies (found by dpkg-shlibdeps from the program's shared libraries) and its files.
#
#     deb.sh <build dir> <source dir> <output dir> <project version>
set -euo pipefail
build=$1 source=$2 out=$3 version=$4

rm -rf "$out"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; exit 1; }
debs=("$out"/*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || { echo "cpack made ${#debs[@]} packages:"; ls "$out"; exit 1; }
deb=${debs[0]}
echo "package: $(basename "$deb")"

fail() { echo "$*"; exit 1; }
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = lorvante ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version-1" ] || fail "Version is '$(field Version)', not $version-1"
[ "$(field Section)" = education ] || fail "Section is '$(field Section)'"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"

depends=$(field Depends)
echo "Depends: $depends"
names=$(sed 's/ ([^)]*)//g; s/, */\n/g' <<<"$depends")
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins; do
  grep -Fqx "$library" <<<"$names" || fail "Depends lacks $library"
done
grep -Eq "(^|, )libqt6widgets6 \(>= 6" <<<"$depends" || fail "Depends has no Qt 6 version for libqt6widgets6"
[ "$(field Recommends)" = fonts-dejavu-extra ] || fail "Recommends is '$(field Recommends)'"

expected="./usr/bin/lorvante
./usr/share/applications/org.lorvante.Lorvante.desktop
./usr/share/doc/lorvante/changelog.Debian.gz
./usr/share/lintian/overrides/lorvante
./usr/share/man/man6/lorvante.6.gz
./usr/share/icons/hicolor/48x48/apps/org.lorvante.Lorvante.png
./usr/share/icons/hicolor/scalable/apps/org.lorvante.Lorvante.svg
./usr/share/metainfo/org.lorvante.Lorvante.metainfo.xml"
if [ -f "$source/LICENSE" ]; then
  expected="$expected
./usr/share/doc/lorvante/copyright"
fi
listing=$(dpkg-deb -c "$deb")
files=$(awk '$1 !~ /^d/ {print $6}' <<<"$listing" | LC_ALL=C sort)
expected=$(LC_ALL=C sort <<<"$expected")
if [ "$files" != "$expected" ]; then
  echo "the package's files differ from the expected ones:"
  diff <(echo "$expected") <(echo "$files") || true
  exit 1
fi
owners=$(awk '{print $2}' <<<"$listing" | sort -u)
[ "$owners" = root/root ] || fail "files not owned by root/root: $owners"

dpkg-deb -x "$deb" "$out/root"
binary=$(file -b "$out/root/usr/bin/lorvante")
grep -q ", stripped" <<<"$binary" || fail "the packaged program is not stripped: $binary"
echo "files:"
echo "$files"
