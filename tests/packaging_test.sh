#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# A desktop install from the build tree: the files land where a desktop
# looks for them, the launcher starts valkalk in the user's data folder and
# seeds it with the rate files. The .deb passes Debian's own checker, names
# the right dependencies, and, unpacked, is stripped, reads as manual pages
# and runs.
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAIL: $1"; fail=1; fi; }

cmake --install "$build" --prefix "$work/usr" >/dev/null
u="$work/usr"
desktop_files="bin/valkalk bin/valkalk-start share/applications/org.example.Valkalk.desktop
  share/metainfo/org.example.Valkalk.metainfo.xml share/icons/hicolor/scalable/apps/org.example.Valkalk.svg
  share/icons/hicolor/48x48/apps/org.example.Valkalk.png share/valkalk/rates/Nkrkurs.krs
  share/man/man1/valkalk.1.gz share/man/man1/valkalk-start.1.gz share/man/nb/man1/valkalk.1.gz
  share/man/nb/man1/valkalk-start.1.gz share/doc/valkalk/copyright share/doc/valkalk/changelog.gz"
for f in $desktop_files; do
  check "installs $f" "[ -e '$u/$f' ]"
done
check "the libraries go to their own folder" "ls '$u'/lib*/valkalk/libvalkalk_core.so '$u'/lib*/valkalk/libvalkalk_qtview.so >/dev/null 2>&1 || ls '$u'/lib/*/valkalk/libvalkalk_core.so >/dev/null 2>&1"
check "the icon is a 48 px PNG" "file '$u/share/icons/hicolor/48x48/apps/org.example.Valkalk.png' | grep -q '48 x 48'"
check "the installation medium carries the licence" "cmp -s '$build/medium/LICENSE' '$(dirname "$0")/../LICENSE'"
check "the build tree keeps its debug data" "readelf -SW '$build/valkalk' | grep -q '\\.debug_info'"

# The launcher, as the menu starts it, from the tree under $1; it waits
# for the start-up stamp in a fresh home and leaves the home in $home.
launch() {
  home="$work/home-$2"; mkdir -p "$home"
  data="$home/.local/share/valkalk"
  mkdir -p "$data"; printf '%-10s' 9.5 > "$data/svkurs.krs" # a rate the user saved before
  ( cd / && HOME="$home" XDG_DATA_HOME='' QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work" exec "$1/bin/valkalk-start" ) >"$work/app-$2.log" 2>&1 &
  app=$!
  for _ in $(seq 100); do [ -s "$data/forste.dad" ] && break; sleep 0.1; done
  kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true
}
launch "$u" install
check "the launcher runs valkalk in the data folder" "[ \$(wc -c < '$data/forste.dad') -eq 20 ]"
check "the rate files are seeded, one for each the package holds" \
  "[ \$(ls '$data' | grep -ci 'krs\$') -eq \$(ls '$u/share/valkalk/rates' | grep -ci 'krs\$') ] && [ -e '$data/Nkrkurs.krs' ]"
check "a rate the user saved is kept" "[ \"\$(cat '$data/svkurs.krs')\" = '9.5       ' ] && [ ! -e '$data/Svkurs.krs' ]"
check "nothing is written where it was started" "[ ! -e /forste.dad ]"

# The Debian package.
if command -v dpkg-shlibdeps >/dev/null 2>&1; then
  (cd "$build" && cpack -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail=1; }
  deb=$(find "$work/pkg" -name '*.deb' 2>/dev/null | head -1)
  depends=$(dpkg-deb -f "$deb" Depends 2>/dev/null || true)
  echo "Depends: $depends"
  check "the package needs Qt 6 widgets" "echo '$depends' | grep -q 'libqt6widgets6'"
  check "the package needs the Liberation fonts" "echo '$depends' | grep -q 'fonts-liberation2'"
  check "the package needs no libxlsxwriter: the program writes its workbooks itself" "! echo '$depends' | grep -q 'xlsxwriter'"

  # Debian's checker: any error or warning fails (info and pedantic notes do not).
  if command -v lintian >/dev/null 2>&1; then
    lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 && ok=1 || ok=0
    grep -v 'running with root privileges' "$work/lintian.log" || true
    check "lintian finds no error and no warning" "[ $ok -eq 1 ]"
  else
    echo "FAIL: lintian is missing (scripts/deps.sh installs it)"; fail=1
  fi

  # Unpacked as dpkg would: the same files in the same places, stripped.
  root="$work/root"
  dpkg-deb -x "$deb" "$root"
  for f in $desktop_files; do
    check "the package holds /usr/$f" "[ -e '$root/usr/$f' ]"
  done
  for f in "$root"/usr/bin/valkalk "$root"/usr/lib/*/valkalk/*.so; do
    check "${f#"$root"} carries no debug data" "! readelf -SW '$f' | grep -q '\\.debug_\\|\\.symtab'"
  done
  check "valkalk finds its libraries in the package" \
    "ldd '$root/usr/bin/valkalk' > '$work/ldd.log' && ! grep -q 'not found' '$work/ldd.log' && grep -q 'libvalkalk_qtview.so => $root/' '$work/ldd.log' && grep -q 'libvalkalk_core.so => $root/' '$work/ldd.log'"
  launch "$root/usr" deb
  check "the unpacked package runs from its launcher" "[ \$(wc -c < '$data/forste.dad') -eq 20 ]"

  # Each manual page renders without a complaint and says what it is.
  # shellcheck disable=SC2034 # heading is read by the check's command
  while IFS='|' read -r page heading; do
    check "man -l renders $page" \
      "MANWIDTH=80 man --warnings -E UTF-8 -l '$root/usr/share/man/$page' 2>'$work/man.err' | grep -qF \"\$heading\" && [ ! -s '$work/man.err' ]"
  done <<PAGES
man1/valkalk.1.gz|valkalk - adding machine with a paper tape and a currency converter
man1/valkalk-start.1.gz|valkalk-start - start valkalk in the user's own data folder
nb/man1/valkalk.1.gz|valkalk - regnemaskin med papirstrimmel og valutaomregning
nb/man1/valkalk-start.1.gz|valkalk-start - start valkalk i brukerens egen datamappe
PAGES
else
  echo "SKIP: dpkg-shlibdeps is missing; no package built"
fi
exit $fail
