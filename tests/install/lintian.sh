#!/bin/bash
# Checks the package that install_deb built as Debian's own packages are checked: lintian at its
# default level reports no error and no warning; with the informational tags shown, none says a
# binary lacks Debian's hardening (for a build that has it) or keeps what a stripped binary drops;
# the only override used is the one the package ships; and the changelog's last entry is the
# package's version.
#
#     lintian.sh <package dir> <project version> <hardened: yes|no>
set -euo pipefail
dir=$1 version=$2 hardened=$3

debs=("$dir"/*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || { echo "no single package in $dir"; exit 1; }
deb=${debs[0]}
fail() { echo "$*"; exit 1; }

report=$(lintian --display-info --show-overrides "$deb" 2>/dev/null) || fail "lintian failed: $report"
echo "lintian $(lintian --print-version) on $(basename "$deb"):"
echo "${report:-(nothing)}"
! grep -E '^[EW]: ' <<<"$report" || fail "lintian reports errors or warnings"
! grep -E '^I: .*(binary-has-unneeded-section|unstripped-binary)' <<<"$report" \
  || fail "the binary is not stripped as Debian strips"
if [ "$hardened" = yes ]; then
  ! grep -E '^I: .*hardening-' <<<"$report" || fail "the binary lacks Debian's hardening"
fi
overridden=$(grep -E '^O: ' <<<"$report" | awk '{print $3}' | sort -u)
[ -z "$overridden" ] || [ "$overridden" = initial-upload-closes-no-bugs ] \
  || fail "tags overridden beyond the one the package explains: $overridden"

changelog=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/lorvante/changelog.Debian.gz | gzip -dc)
latest=$(dpkg-parsechangelog -l - -S Version <<<"$changelog")
[ "$latest" = "$version-1" ] || fail "the changelog's last entry is $latest, the package is $version-1"
