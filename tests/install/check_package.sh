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

dpkg-deb --extract "$deb" "$scratch/root"
"$(dirname "$0")/check_tree.sh" "$scratch/root" /usr "$version" "$id" || status=1

# Every dependency can be met here (apt only simulates; nothing is installed).
if ! apt-get install --simulate --no-install-recommends "$deb" >"$scratch/apt.log" 2>&1; then
  fail "apt cannot install the package here:"; cat "$scratch/apt.log"
fi

[ $status -eq 0 ] && echo "package in order: $(basename "$deb")"
exit $status
