#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from a build folder into a scratch folder, checks its fields and its
# files, unpacks it into a scratch root and checks the tree there:
#   check_package.sh BUILD_FOLDER VERSION DESKTOP_ID
# The package is unpacked rather than installed with dpkg -i, which would change the machine
# itself (and need root and its dependencies fetched); instead apt is asked, without installing,
# whether this machine could install it.
set -euo pipefail
build=$1 version=$2 id=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

cpack --config "$build/CPackConfig.cmake" -B "$scratch/package" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; exit 1; }
debs=("$scratch"/package/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: not one package: ${debs[*]}"; exit 1; }
deb=${debs[0]}
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "flickbrook_${version}-1_${arch}.deb" ] || fail "package file named $(basename "$deb")"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = flickbrook ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version-1" ] || fail "Version is '$(field Version)'"
[ "$(field Section)" = graphics ] || fail "Section is '$(field Section)'"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
[[ "$(field Maintainer)" =~ ^.+\ \<.+@.+\>$ ]] || fail "Maintainer is '$(field Maintainer)'"
[ "$(field Description | wc -l)" -ge 2 ] || fail "the Description has no long description"
# Computed from the libraries the program links.
depends=$(field Depends)
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libturbojpeg0 libavformat libavcodec libavutil libswscale libc6; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done

# Everything belongs to root, as dpkg will install it.
while read -r perms owner _; do
  [ "$owner" = root/root ] || fail "an entry is owned by $owner"
done < <(dpkg-deb --contents "$deb")

# Removing it leaves nothing behind: no file under /etc to keep, no script that makes files
# dpkg does not know of.
control=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '^$' | sort | tr '\n' ' ')
[ "$control" = "control md5sums " ] || fail "the package's control area holds more than control and md5sums: $control"

dpkg-deb --extract "$deb" "$scratch/root"
"$(dirname "$0")/check_tree.sh" "$scratch/root" /usr "$version" "$id" || status=1

# lintian: no error, no warning, and none of its hardening tags (which it gives as information);
# the overrides the package ships each say why.
overrides="$scratch/root/usr/share/lintian/overrides/flickbrook"
if [ -f "$overrides" ]; then
  reason=no
  while read -r line; do
    case "$line" in
      flickbrook:*) [ "$reason" = yes ] || fail "the lintian override '$line' gives no reason above it"; reason=no ;;
      '#'*) reason=yes ;;
      *) reason=no ;;
    esac
  done <"$overrides"
fi
if lintian --info --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1; then
  findings=$(grep -E '^(E|W): |^I: .*hardening-' "$scratch/lintian.log" || true)
  [ -z "$findings" ] || fail "lintian: $findings"
else
  fail "lintian finds errors or warnings:"; grep -v '^running with root' "$scratch/lintian.log"
fi

# What the desktop and the software centres read, as installed.
desktop-file-validate "$scratch/root/usr/share/applications/$id.desktop" >"$scratch/desktop.log" 2>&1 ||
  { fail "desktop-file-validate:"; cat "$scratch/desktop.log"; }
meta="$scratch/root/usr/share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net "$meta" >"$scratch/appstreamcli.log" 2>&1 ||
  { fail "appstreamcli validate:"; cat "$scratch/appstreamcli.log"; }
appstream-util validate --nonet "$meta" >"$scratch/appstream-util.log" 2>&1 ||
  { fail "appstream-util validate:"; cat "$scratch/appstream-util.log"; }

# Hardened as Debian builds: a position-independent executable with read-only relocations bound
# at start and fortified library calls.
program="$scratch/root/usr/bin/flickbrook"
elf() { readelf "$@" "$program"; }
[[ "$(elf -hW)" =~ Type:\ *DYN ]] || fail "the program is not position-independent"
[[ "$(elf -lW)" == *GNU_RELRO* ]] || fail "the program has no read-only relocations"
[[ "$(elf -dW)" == *BIND_NOW* ]] || fail "the program's symbols are not bound at start"
[[ "$(elf -sW --dyn-syms)" =~ __[a-z]+_chk@ ]] || fail "the program calls no fortified function"

# Every dependency can be met here (apt only simulates; nothing is installed).
if ! apt-get install --simulate --no-install-recommends "$deb" >"$scratch/apt.log" 2>&1; then
  fail "apt cannot install the package here:"; cat "$scratch/apt.log"
fi

[ $status -eq 0 ] && echo "package in order: $(basename "$deb")"
exit $status
