# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the tests that run the real program under an X server of
# their own. Outside CI a missing tool or server skips the test (77);
# under CI=true it fails it.

missing() {
  if [ "${CI:-}" = "true" ]; then echo "FAIL: $1"; exit 1; fi
  echo "SKIP: $1"; exit 77
}

require_tools() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || missing "$tool is not installed (scripts/deps.sh installs it)"
  done
}

# A private Xvfb on a free display, its number written into $work/display;
# sets xvfb (its process) and DISPLAY.
start_x_server() {
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -noreset -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || missing "no X server could be started"
  export DISPLAY=":$(cat "$work/display")"
}
