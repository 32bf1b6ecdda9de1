#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# One window per working folder, with the real program under its own X
# server and a window manager: a second start in the same folder (from the
# launcher, or by a linked path) shows nothing, writes nothing, brings the
# first window forward and ends; a first that does not answer gets the
# user a box; a killed first blocks nothing; two folders run side by side.
# Usage: single_window_test.sh VALKALK VALKALK_START DIST
# Skips (77) when a tool is missing, but fails under CI=true.
set -u
valkalk=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
launcher=$2
seed=$3
# shellcheck source=x_server.sh
. "$(dirname "$0")/x_server.sh"
require_tools Xvfb openbox xdotool xprop

work=$(mktemp -d)
pids=""
cleanup() {
  for p in $pids; do kill -CONT "$p" 2>/dev/null; kill "$p" 2>/dev/null; done
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

start_x_server
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
start_window_manager openbox --sm-disable

fail=0
ok() { echo "ok: $1"; }
bad() { echo "FAIL: $1"; fail=1; }

# The visible calculator window of a process, empty while there is none.
window_of() { xdotool search --all --onlyvisible --pid "$1" --name "Display-kalkulator" 2>/dev/null | head -1; }

# Polls for up to ten seconds until the command succeeds (the window
# manager maps, reparents and activates windows in its own time).
eventually() { wait_for 10 "$@"; }
shown() { [ -n "$(window_of "$1")" ]; }
active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }

# Starts valkalk in a folder (the command in "$@") and waits for its
# window; sets pid and win.
start_first() {
  "$@" >>"$work/app.log" 2>&1 &
  pid=$!
  pids="$pids $pid"
  win=
  for _ in $(seq 100); do win=$(window_of "$pid"); [ -n "$win" ] && break; sleep 0.1; done
  [ -n "$win" ] || bad "no window for a first start: $*"
}
in_folder() { exec sh -c 'cd "$1" && exec "$2"' - "$1" "$valkalk"; }
from_launcher() { VALKALK_DATA="$1" VALKALK_SEED="$seed" VALKALK_PROGRAM="$valkalk" exec "$launcher"; }

# Every file of a folder with its bytes, to see that nothing was written.
snapshot() { (cd "$1" && for f in *; do printf '%s ' "$f"; od -An -c "$f" | tr -d ' \n'; echo; done); }

# The journal as whole records, one a line.
records() { fold -b -w 20 "$1/forste.dad"; echo; }
stamps() { records "$1" | LC_ALL=C grep -c '^  Kl: [0-9][0-9]:[0-9][0-9]:[0-9][0-9]      $'; }

# Calculator windows, shown or not: a second start must add none. (A
# search that meets a window being destroyed may miss some, never add.)
calculators() { xdotool search --name "Display-kalkulator" 2>/dev/null | wc -l; }
calculators_are() { [ "$(calculators)" -eq "$1" ]; }

# Runs a second start (the command in "$@", in the background), watching it
# until it ends: it must map no window of its own, and there must never be
# more calculator windows than before. Sets rc, took (ms) and extra.
watch_second() {
  before=$(calculators)
  start=$(date +%s%N)
  "$@" >>"$work/app.log" 2>&1 &
  second=$!
  extra=0
  while kill -0 "$second" 2>/dev/null; do
    [ -n "$(xdotool search --onlyvisible --pid "$second" 2>/dev/null)" ] && extra=1
    [ "$(calculators)" -gt "$before" ] && extra=1
    # A wait for its end, not a measure of it (make bench times it): a
    # second start that has not ended after half a minute never will.
    [ $(( ($(date +%s%N) - start) / 1000000 )) -gt 30000 ] && { echo "  (the second start still ran after 30 s)"; kill "$second"; break; }
    sleep 0.05
  done
  wait "$second"; rc=$?
  took=$(( ($(date +%s%N) - start) / 1000000 ))
}

# --- Two folders side by side; each writes its own journal --------------
one="$work/one"; two="$work/two"
mkdir "$two"
start_first from_launcher "$one"; pid1=$pid; win1=$win
[ -n "$win1" ] || { cat "$work/app.log"; exit 1; }
start_first in_folder "$two"; win2=$win
if eventually shown "$pid1" && eventually calculators_are 2 && [ "$(stamps "$one")" -eq 1 ] &&
   [ "$(stamps "$two")" -eq 1 ] && ! find "$two" -mindepth 1 -maxdepth 1 -printf '%f\n' | grep -qviE '^([a-z]+\.dad|[a-z]+\.krs|fkonf\.dat)$'; then
  ok "two folders run side by side, one stamp each, no file but journals and rates"
else
  bad "two folders: $(calculators) windows, stamps $(stamps "$one")/$(stamps "$two"), files: $(find "$two" -mindepth 1 -maxdepth 1 -printf '%f ')"
fi

# --- A second start in the same folder ----------------------------------
mkdir "$work/links"; ln -s "$one" "$work/links/one"
snap=$(snapshot "$one")
second_start() {
  way=$1
  xdotool windowminimize "$win1"; xdotool windowactivate --sync "$win2" 2>/dev/null
  eventually active_is "$win2" || bad "the second folder's window would not come to the front"
  case $way in
    launcher) watch_second from_launcher "$one" ;;
    link) watch_second in_folder "$work/links/one" ;;
  esac
  if [ "$rc" -eq 0 ] && [ "$extra" -eq 0 ] && eventually active_is "$win1" &&
     shown "$pid1" && [ "$(snapshot "$one")" = "$snap" ]; then
    ok "second start by $way: no window, nothing written, the first in front, ended after $took ms"
  else
    bad "second start by $way: exit $rc after $took ms, extra window $extra, active $(xdotool getactivewindow) (first $win1)"
    [ "$(snapshot "$one")" = "$snap" ] || echo "  the folder changed"
  fi
}
second_start launcher
second_start link

# --- The first does not answer: the user is told ------------------------
kill -STOP "$pid1"
in_folder "$one" >>"$work/app.log" 2>&1 &
second=$!
box=
for _ in $(seq 40); do box=$(xdotool search --all --onlyvisible --pid "$second" --name '^Valutakalkulator$' 2>/dev/null | head -1); [ -n "$box" ] && break; sleep 0.1; done
if [ -n "$box" ]; then
  xdotool windowactivate --sync "$box" 2>/dev/null; xdotool key Return
  for _ in $(seq 30); do kill -0 "$second" 2>/dev/null || break; sleep 0.1; done
fi
if kill -0 "$second" 2>/dev/null; then kill "$second"; rc=1; else wait "$second"; rc=$?; fi
kill -CONT "$pid1"
if [ -n "$box" ] && [ "$rc" -eq 0 ] && [ "$(snapshot "$one")" = "$snap" ]; then
  ok "a first that does not answer: a box titled Valutakalkulator, nothing written"
else
  bad "a first that does not answer: box '$box', exit $rc"
fi

# --- A killed first blocks nothing --------------------------------------
kill -9 "$pid1"; wait "$pid1" 2>/dev/null
start_first in_folder "$one"
if [ -n "$win" ] && [ "$(stamps "$one")" -eq 2 ] && [ "$(wc -c <"$one/forste.dad")" -eq 40 ]; then
  ok "after a kill, a new start opens and appends its stamp"
else
  bad "after a kill: window '$win', $(stamps "$one") stamps in the journal:"; records "$one"
fi
# The killed program's socket is left behind; the new one must answer.
snap=$(snapshot "$one")
watch_second in_folder "$one"
if [ "$rc" -eq 0 ] && [ "$extra" -eq 0 ] && [ "$(snapshot "$one")" = "$snap" ]; then
  ok "after a kill, a second start finds the new window"
else
  bad "after a kill, a second start: exit $rc after $took ms, extra window $extra"
fi

# --- Starts with and without HOME and a session meet ---------------------
# The claim's place comes from the user id: a start with nothing in its
# environment but the display, and one with HOME and XDG_RUNTIME_DIR, find
# each other either way round.
# shellcheck disable=SC2016
bare() { exec env -i DISPLAY="$DISPLAY" sh -c 'cd "$1" && exec "$2"' - "$1" "$valkalk"; }
for order in bare-first home-first; do
  dir="$work/$order"; mkdir "$dir"
  case $order in
    bare-first) start_first bare "$dir" ;;
    home-first) start_first in_folder "$dir" ;;
  esac
  first=$pid
  snap=$(snapshot "$dir")
  case $order in
    bare-first) watch_second in_folder "$dir" ;;
    home-first) watch_second bare "$dir" ;;
  esac
  if [ -n "$win" ] && [ "$rc" -eq 0 ] && [ "$extra" -eq 0 ] && [ "$(snapshot "$dir")" = "$snap" ]; then
    ok "$order: the second start brings the first forward"
  else
    bad "$order: exit $rc after $took ms, extra window $extra"
  fi
  kill "$first"; wait "$first" 2>/dev/null
done

# --- No place of the user's own: told, and the window opens all the same --
# Another user made the user's folder in /tmp first (and there is no
# /run/user/<uid>): the start says so before its window. Played by a user id
# of the test's own, so it needs root (CI runs as root).
if [ "$(id -u)" -eq 0 ]; then
  uid=60112
  squat="/tmp/valkalk-$uid"
  rm -rf "$squat"; mkdir -m 700 "$squat"; chown 65534:65534 "$squat"
  dir="$work/squatted"; mkdir "$dir"; chown "$uid:$uid" "$dir"; chmod 755 "$work"
  # shellcheck disable=SC2016
  setpriv --reuid="$uid" --regid="$uid" --clear-groups env -i DISPLAY="$DISPLAY" HOME=/nonexistent \
    sh -c 'cd "$1" && exec "$2"' - "$dir" "$valkalk" >>"$work/app.log" 2>&1 &
  pid=$!; pids="$pids $pid"
  box=
  for _ in $(seq 100); do box=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Valutakalkulator$' 2>/dev/null | head -1); [ -n "$box" ] && break; sleep 0.1; done
  [ -n "$box" ] && { xdotool windowactivate --sync "$box" 2>/dev/null; xdotool key Return; }
  if [ -n "$box" ] && eventually shown "$pid" && [ "$(stamps "$dir")" -eq 1 ]; then
    ok "no place of the user's own: a warning titled Valutakalkulator, then the window"
  else
    bad "no place of the user's own: box '$box', window '$(window_of "$pid")'"
  fi
  rm -rf "$squat"
elif [ "${CI:-}" = true ]; then
  bad "CI runs this as root: the squatted place was not tried"
fi

[ "$fail" -eq 0 ] || cat "$work/app.log"
exit $fail
