#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the Windows tree's test suites under Wine: each suite as one Wine
# process (starting Wine for every test costs more than the tests), in a
# Wine prefix of the build tree, on an X server of its own. Every suite's
# exit status counts. The prefix's wineserver and the X server are ended
# when it is done, however it ends.
# Usage: wine_run.sh BUILD_DIR [SUITE.exe...]
# Without suites it runs those the build lists in BUILD_DIR/wine_suites.txt.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=$(cd "$1" && pwd)
shift
if [ "$#" -eq 0 ]; then
  [ -s "$build/wine_suites.txt" ] || { echo "wine_run.sh: $build/wine_suites.txt is missing: build the Windows tree first (make windows)"; exit 1; }
  # shellcheck disable=SC2046
  set -- $(cat "$build/wine_suites.txt")
fi

# shellcheck source=../gui/x_server.sh
. "$here/../gui/x_server.sh"
require_tools wine wineserver Xvfb timeout flock

# No Mono or Gecko to offer, no debug channels, 64 bits only (Debian's
# wine64 has no 32-bit half).
export WINEPREFIX="$build/wine" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# One run at a time on the prefix: each ends its server.
exec 9>"$build/wine.lock"
flock -w 600 9 || { echo "wine_run.sh: another run holds $build/wine.lock"; exit 1; }

work=$(mktemp -d)
xvfb=""
finish() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap finish EXIT
trap 'exit 130' INT TERM

# A server left by a run that was stopped would keep the display it was
# started with (or none): a wineserver whose first program had no display
# never shows a later program's window. This run's own comes up on the X
# server it starts, before any Wine program of the prefix.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
start_x_server

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "wine_run.sh: a Wine prefix in $WINEPREFIX (once)"
  # Its 32-bit rundll32 fails (c0000135) with no 32-bit Wine: harmless.
  if ! wine wineboot -i >"$work/wineboot.log" 2>&1; then
    cat "$work/wineboot.log"
    exit 1
  fi
fi

# The tests find the source tree by its Windows name (Wine's Z: is /).
windows_path() { printf 'Z:%s' "$1" | tr / "\\\\"; }
VALKALK_SOURCE_DIR=$(windows_path "$source_dir")
VALKALK_BUILD_DIR=$(windows_path "$build")
export VALKALK_SOURCE_DIR VALKALK_BUILD_DIR
export GTEST_COLOR=no
# The random runs take 6000 actions a seed on Linux; under Wine, where every
# file call goes through the wineserver, 1000 show the Win32 layer's part
# at a sixth of the time.
export VALKALK_RANDOM_ACTIONS="${VALKALK_RANDOM_ACTIONS:-1000}"

passed=0
failed=0
for suite in "$@"; do
  name=$(basename "$suite" .exe)
  # A limit on a hang, not on how long the tests take.
  if timeout 600 wine "$suite" --gtest_brief=1; then
    passed=$((passed + 1))
  else
    status=$?
    echo "wine_run.sh: $name failed under Wine (exit status $status)"
    failed=$((failed + 1))
  fi
done
echo "Wine suites: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
