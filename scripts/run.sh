#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Flickbrook and starts it on the sample time-lapse folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
  echo "Flickbrook is built (build/src/flickbrook), but there is no display to show it on:" >&2
  echo "run this command from a desktop session." >&2
  exit 1
fi
cd samples/timelapse
exec ../../build/src/flickbrook
