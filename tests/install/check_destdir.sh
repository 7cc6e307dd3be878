#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs a build folder into a scratch root with DESTDIR and checks the tree:
#   check_destdir.sh BUILD_FOLDER VERSION DESKTOP_ID
set -euo pipefail
build=$1 version=$2 id=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
DESTDIR="$scratch/root" cmake --install "$build" --prefix /opt/flickbrook >/dev/null
"$(dirname "$0")/check_tree.sh" "$scratch/root" /opt/flickbrook "$version" "$id"
