#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages Flickbrook needs to build, run and test. Safe to run again:
# apt-get is only called for packages that are missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  libturbojpeg0-dev libjpeg62-turbo-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev ffmpeg
  libgtest-dev libgmock-dev
  clang libclang-rt-14-dev
  xvfb xauth x11-utils fonts-dejavu-core fonts-liberation
  dpkg-dev file desktop-file-utils appstream appstream-util lintian man-db bash-completion binutils
  # Independent readers the movie tests play the movies back with (GStreamer reads H.264 from an
  # AVI file only through the parser in plugins-bad).
  gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-base-apps gstreamer1.0-plugins-good
  gstreamer1.0-plugins-bad gstreamer1.0-libav mpv
)
for flag in "$@"; do
  case "$flag" in
    --desktop) packages+=(xdotool imagemagick at-spi2-core python3-gi gir1.2-atspi-2.0 dbus-daemon dbus-bin) ;;
    # The movie benchmark's camera-like pictures are drawn with ImageMagick and written by cjpeg;
    # the flicker benchmark pans over the photographs of MATE's wallpapers.
    --bench) packages+=(imagemagick libjpeg-turbo-progs mate-backgrounds) ;;
    # A real browser for the MP4 test that opens a movie in a web page; without it that test is skipped.
    --browser) packages+=(chromium) ;;
    *) echo "usage: $0 [--desktop] [--bench] [--browser]" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
