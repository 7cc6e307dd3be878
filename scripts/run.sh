#!/usr/bin/env bash
# Installs what is missing, builds Flickbrook and starts it on the sample time-lapse folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
cd samples/timelapse
exec ../../build/src/flickbrook
