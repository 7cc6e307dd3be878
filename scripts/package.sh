#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Flickbrook and makes its Debian package:
#   scripts/package.sh [BUILD FOLDER]
# The package lands in <BUILD FOLDER>/packages (flickbrook_<version>-1_<arch>.deb); its
# dependencies are computed from the libraries the program links, and lintian looks it over.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
scripts/install-deps.sh
scripts/build.sh "$dir"
rm -f "$dir"/packages/*.deb
cpack --config "$dir/CPackConfig.cmake" -B "$dir/packages" >/dev/null
deb=$(ls "$dir"/packages/*.deb)
# lintian warns when run as root; that is no fault of the package.
lintian --fail-on error,warning "$deb" 2> >(grep -v '^running with root privileges' >&2)
echo "$deb"
