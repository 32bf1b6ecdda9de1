#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# A desktop install from the build tree: the files land where a desktop
# looks for them, the launcher starts valkalk in the user's data folder and
# seeds it with the rate files, and the .deb names the right dependencies.
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAIL: $1"; fail=1; fi; }

cmake --install "$build" --prefix "$work/usr" >/dev/null
u="$work/usr"
for f in bin/valkalk bin/valkalk-start share/applications/org.example.Valkalk.desktop \
         share/metainfo/org.example.Valkalk.metainfo.xml share/icons/hicolor/scalable/apps/org.example.Valkalk.svg \
         share/icons/hicolor/48x48/apps/org.example.Valkalk.png share/valkalk/rates/Nkrkurs.krs; do
  check "installs $f" "[ -e '$u/$f' ]"
done
check "the libraries go to their own folder" "ls '$u'/lib*/valkalk/libvalkalk_core.so '$u'/lib*/valkalk/libvalkalk_qtview.so >/dev/null 2>&1 || ls '$u'/lib/*/valkalk/libvalkalk_core.so >/dev/null 2>&1"
check "the icon is a 48 px PNG" "file '$u/share/icons/hicolor/48x48/apps/org.example.Valkalk.png' | grep -q '48 x 48'"

# The launcher, as the menu starts it.
home="$work/home"; mkdir -p "$home"
data="$home/.local/share/valkalk"
mkdir -p "$data"; printf '%-10s' 9.5 > "$data/svkurs.krs" # a rate the user saved before
( cd / && HOME="$home" XDG_DATA_HOME= QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work" exec "$u/bin/valkalk-start" ) >"$work/app.log" 2>&1 &
app=$!
for _ in $(seq 100); do [ -s "$data/forste.dad" ] && break; sleep 0.1; done
kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true
check "the launcher runs valkalk in the data folder" "[ \$(wc -c < '$data/forste.dad') -eq 20 ]"
check "the rate files are seeded" "[ \$(ls '$data' | grep -ci 'krs\$') -eq 7 ]"
check "a rate the user saved is kept" "[ \"\$(cat '$data/svkurs.krs')\" = '9.5       ' ] && [ ! -e '$data/Svkurs.krs' ]"
check "nothing is written where it was started" "[ ! -e /forste.dad ]"

# The Debian package.
if command -v dpkg-shlibdeps >/dev/null 2>&1; then
  (cd "$build" && cpack -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail=1; }
  deb=$(ls "$work"/pkg/*.deb 2>/dev/null | head -1)
  depends=$(dpkg-deb -f "$deb" Depends 2>/dev/null || true)
  echo "Depends: $depends"
  check "the package needs Qt 6 widgets" "echo '$depends' | grep -q 'libqt6widgets6'"
  check "the package needs the Liberation fonts" "echo '$depends' | grep -q 'fonts-liberation2'"
  check "the package holds the menu entry" "dpkg-deb -c '$deb' | grep -q 'applications/org.example.Valkalk.desktop'"
else
  echo "SKIP: dpkg-shlibdeps is missing; no package built"
fi
exit $fail
