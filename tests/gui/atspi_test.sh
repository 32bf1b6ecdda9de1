#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program read by a screen reader's means: its own Xvfb, its own
# session bus and accessibility bus, and atspi_check.py reading the tree
# and hearing the events as Orca does while xdotool presses the keys.
# Outside CI it skips (77) where a tool is missing; under CI it fails.
set -u
valkalk=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=x_server.sh
. "$here/x_server.sh"
require_tools Xvfb xdotool xset dbus-run-session
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || missing "at-spi2-core is not installed (scripts/deps.sh installs it)"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || missing "python3-pyatspi is not installed (scripts/deps.sh installs it)"

# A session bus of the test's own, which the rest runs inside.
if [ -z "${VALKALK_OWN_BUS:-}" ]; then
  VALKALK_OWN_BUS=1 exec dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d)
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null
  [ -n "${bus:-}" ] && kill "$bus" 2>/dev/null
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

start_x_server
export XDG_RUNTIME_DIR="$work"
"$launcher" --launch-immediately >"$work/bus.log" 2>&1 &
bus=$!
xset q | grep -q "Num Lock: *on" || xdotool key 77

mkdir "$work/folder"
(cd "$work/folder" && QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 exec "$valkalk") >"$work/app.log" 2>&1 &
app=$!
/usr/bin/python3 "$here/atspi_check.py"
status=$?
[ $status -eq 0 ] || { cat "$work/app.log"; cat "$work/bus.log"; }
exit $status
