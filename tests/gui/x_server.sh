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

# Runs a command every tenth of a second until it succeeds, for at most
# the given seconds; fails if it never does. On a loaded machine a window,
# a file or a reply comes late: a test waits for it, never for a guessed
# time.
# A wait that runs out says what it waited for, and a journal's records
# as they then were, so that a failure can be read from the log alone.
# Usage: wait_for SECONDS COMMAND...
wait_for() {
  wait_secs=$1; wait_tries=$(($1 * 10)); shift
  until "$@"; do
    wait_tries=$((wait_tries - 1))
    if [ "$wait_tries" -le 0 ]; then
      echo "  (waited $wait_secs s for: $*)" >&2
      [ "$1" = records_are ] && echo "  (the journal held: '$(records "$2")')" >&2
      return 1
    fi
    sleep 0.1
  done
}

# The records of the journal in folder $1 after the start-up stamp; the
# test that they are $2.
records() { tail -c +21 "$1/forste.dad" 2>/dev/null; }
records_are() { [ "$(records "$1")" = "$2" ]; }

# A private Xvfb on a free display, its number written into $work/display;
# sets xvfb (its process) and DISPLAY.
start_x_server() {
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -noreset -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  wait_for 30 test -s "$work/display" || missing "no X server could be started"
  export DISPLAY=":$(cat "$work/display")"
}

# Starts a window manager (its process in wm) and waits until it has
# taken the screen.
# Usage: start_window_manager COMMAND...
start_window_manager() {
  "$@" >"$work/$1.log" 2>&1 &
  wm=$!
  wait_for 30 window_manager_running || missing "$1 did not start"
}
window_manager_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
