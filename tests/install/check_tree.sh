#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks an installed tree where the desktop looks for it:
#   check_tree.sh ROOT PREFIX VERSION DESKTOP_ID
# ROOT is the scratch root the tree was installed (or unpacked) into, PREFIX the prefix in it.
set -euo pipefail
root=$1 prefix=$2 version=$3 id=$4
top=$root$prefix
status=0
fail() { echo "FAIL: $*"; status=1; }

sizes=(16 22 24 32 48 64 128 256)
expected=(bin/flickbrook "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml"
  share/man/man1/flickbrook.1.gz share/bash-completion/completions/flickbrook
  share/doc/flickbrook/copyright share/doc/flickbrook/changelog.Debian.gz
  share/lintian/overrides/flickbrook)
for s in "${sizes[@]}"; do expected+=("share/icons/hicolor/${s}x${s}/apps/$id.png"); done

# Exactly these files: nothing of the build (tests, tools) is installed, nothing is missing.
actual=$(cd "$top" && find . -type f -o -type l | sed 's|^\./||' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
if [ "$actual" != "$wanted" ]; then
  fail "the installed files differ from what is expected"
  diff <(echo "$wanted") <(echo "$actual") || true
fi

[ -x "$top/bin/flickbrook" ] || fail "bin/flickbrook is not an executable"
for f in "${expected[@]:1}"; do
  [ -f "$top/$f" ] || continue
  mode=$(stat -c %a "$top/$f")
  [ "$mode" = 644 ] || fail "$f has mode $mode, not 644"
done
while read -r folder; do
  mode=$(stat -c %a "$folder")
  [ "$mode" = 755 ] || fail "folder ${folder#"$root"} has mode $mode, not 755"
done < <(find "$top" -mindepth 1 -type d)

for s in "${sizes[@]}"; do
  icon="$top/share/icons/hicolor/${s}x${s}/apps/$id.png"
  [ -f "$icon" ] || continue
  file -b "$icon" | grep -q "^PNG image data, $s x $s," || fail "$icon is no $s x $s PNG: $(file -b "$icon")"
done

# The menu entry starts the installed program, shows the installed icon, and takes a folder or a
# picture; it claims pictures only: folders belong to the file manager.
entry="$top/share/applications/$id.desktop"
if [ -f "$entry" ]; then
  grep -qx "Exec=flickbrook %f" "$entry" || fail "the desktop entry's Exec is not 'flickbrook %f'"
  grep -qx "Icon=$id" "$entry" || fail "the desktop entry's Icon is not $id"
  grep -qx "MimeType=image/jpeg;" "$entry" || fail "the desktop entry claims more than JPEG pictures: $(grep MimeType "$entry")"
fi

# The manual page and the changelog are gzip files that read back; the manual page formats
# without a complaint from man.
for f in share/man/man1/flickbrook.1.gz share/doc/flickbrook/changelog.Debian.gz; do
  [ -f "$top/$f" ] || continue
  gzip -t "$top/$f" 2>/dev/null || fail "$f is no gzip file"
done
if [ -f "$top/share/man/man1/flickbrook.1.gz" ]; then
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$top/share/man/man1/flickbrook.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man finds fault with the manual page: $warnings"
fi
changelog="$top/share/doc/flickbrook/changelog.Debian.gz"
if [ -f "$changelog" ]; then
  top_entry=$(gzip -dc "$changelog" | head -n1)
  [[ "$top_entry" == "flickbrook ($version-1) "* ]] || fail "the changelog's newest entry is '$top_entry', not $version-1"
fi
copyright="$top/share/doc/flickbrook/copyright"
if [ -f "$copyright" ]; then
  head -n1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
  grep -qx 'License: GPL-3+' "$copyright" || fail "the copyright file does not name GPL-3+"
fi
# The software centre's description names that entry and the version the program reports.
meta="$top/share/metainfo/$id.metainfo.xml"
if [ -f "$meta" ]; then
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$meta" ||
    fail "the metainfo does not launch $id.desktop"
  newest=$(grep -o '<release version="[^"]*"' "$meta" | head -n1 | sed 's/.*"\(.*\)"/\1/')
  [ "$newest" = "$version" ] || fail "the metainfo's newest release is '$newest', the program's version $version"
fi

# It runs from there, and answers --version without a display.
if [ -x "$top/bin/flickbrook" ]; then
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$top/bin/flickbrook" --version 2>&1) ||
    fail "flickbrook --version failed: $out"
  [ "$out" = "Flickbrook $version" ] || fail "flickbrook --version said '$out'"
fi

[ $status -eq 0 ] && echo "installed tree in order: $top"
exit $status
