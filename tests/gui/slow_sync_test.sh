#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Two windows of one user on one journal through a symbolic link, the first
# one's disk slow to sync (each fdatasync held up for 1.5 s by strace). While
# the first holds the journal's lock for its sync, keys are typed into the
# second with the focus in the posting counter, in the journal box and,
# behind a posting that waits, in the NKR rate field: every key is posted
# once, in order, into the journal, and the fields hold only what was typed
# into them. Outside CI it skips (77) where a tool is missing; under CI it
# fails.
set -u
valkalk=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
# shellcheck source=x_server.sh
. "$(dirname "$0")/x_server.sh"
require_tools Xvfb xdotool xset openbox strace

work=$(mktemp -d)
cleanup() {
  [ -n "${one:-}" ] && kill "$one" 2>/dev/null
  [ -n "${two:-}" ] && kill "$two" 2>/dev/null
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

start_x_server
unset QT_QPA_PLATFORM
export XDG_RUNTIME_DIR="$work"
start_window_manager openbox

fail=0
ok() { echo "ok: $1"; }
bad() { echo "FAIL: $1"; fail=1; }

windows() { xdotool search --onlyvisible --name "Display-kalkulator" 2>/dev/null; }
# The window that is not $1.
other_window() { win=$(windows | grep -vx "${1:-none}" | head -1); [ -n "$win" ]; }
size_is() { [ "$(wc -c < "$1")" -eq "$2" ]; }
focus_on() { xdotool windowactivate --sync "$1" 2>/dev/null; wait_for 10 has_focus "$1"; }
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
click_in() { # window, control's twips: left top width height
  xdotool mousemove --window "$1" $((($2 + $4 / 2) / 15)) $((($3 + $5 / 2) / 15)) click 1
}
question() { box=$(xdotool search --name "Lagring av innskrevne kurser" 2>/dev/null | head -1); [ -n "$box" ]; }
listed() { fold -b -w 20 "$a/forste.dad" | tail -n +3 | sed 's/$/|/' | tr -d '\n'; }
journal_is() { [ "$(listed)" = "$1" ]; }
nkr_rate_is() { [ "$(cat "$b"/[Nn]krkurs.krs 2>/dev/null)" = "$1" ]; }
shown() { listed; }

a="$work/a"; b="$work/b"; mkdir "$a" "$b"
# The first window, its syncs slowed.
(cd "$a" && exec strace -f -qq -o /dev/null -e trace=fdatasync -e inject=fdatasync:delay_enter=1500000 "$valkalk") \
  >"$work/one.log" 2>&1 &
one=$!
win=
wait_for 30 other_window || { cat "$work/one.log"; missing "the first window did not come up"; }
win1=$win
wait_for 30 size_is "$a/forste.dad" 20 || bad "the first window wrote no stamp"
ln -s "$a/forste.dad" "$b/forste.dad"
(cd "$b" && exec "$valkalk") >"$work/two.log" 2>&1 &
two=$!
wait_for 30 other_window "$win1" || { cat "$work/two.log"; bad "the second window did not come up"; exit 1; }
win2=$win
wait_for 30 size_is "$a/forste.dad" 40 || bad "the second window wrote no stamp"
xset q | grep -q "Num Lock: *on" || xdotool key 77

# Keycodes: KP_2 88, KP_3 89, KP_4 83, KP_5 84, KP_6 85, KP_7 79, KP_Add 86.
# The first window posts; once its record is written it syncs, holding the
# lock, for 1.5 s; the second's keys meet that.
slow_posting() { # entry keycode, journal length after it
  focus_on "$win1"
  xdotool key "$1" 86
  wait_for 10 size_is "$a/forste.dad" "$2"
  focus_on "$win2"
}

# The counter selected, KP_3 KP_Add: the 3 goes to the calculator, not into
# the counter, and the posting goes after the first window's record.
slow_posting 84 60
click_in "$win2" 7320 960 360 285
xdotool key --delay 40 89 86
expected='+000005.00          |+000003.00          |'
if wait_for 15 journal_is "$expected"; then ok "keys typed in the counter while the other window syncs"
else bad "keys typed in the counter: '$(shown)'"; fi
# The counter shows what the program wrote: the next posting follows.
xdotool key --delay 40 79 86
expected="$expected"'+000007.00          |'
if wait_for 15 journal_is "$expected"; then ok "the counter held no typed key: the next posting followed"
else bad "after the counter: '$(shown)'"; fi

# The focus in the journal box, KP_6 KP_Add: posted into the journal the
# box names, and the name stays as it was.
slow_posting 85 120
click_in "$win2" 7800 960 1065 315
xdotool key --delay 40 85 86
expected="$expected"'+000006.00          |+000006.00          |'
if wait_for 15 journal_is "$expected"; then ok "keys typed in the journal box while the other window syncs"
else bad "keys typed in the journal box: '$(shown)'"; fi
others=$(find "$b" -maxdepth 1 -name '*.dad' ! -name forste.dad -printf '%f ')
if [ -z "$others" ]; then ok "no other journal was made"; else bad "journals made: $others"; fi

# A posting waits; the NKR rate field clicked and 9.7 typed meanwhile: the
# posting goes in once, and the field holds 9.7, saved when the field is
# left and the question answered Ja.
slow_posting 88 180
xdotool key 83 86
click_in "$win2" 960 240 1335 285
xdotool type --delay 40 "9.7"
expected="$expected"'+000002.00          |+000004.00          |'
if wait_for 15 journal_is "$expected"; then ok "a posting waits while a rate is typed"
else bad "a posting behind a typed rate: '$(shown)'"; fi
xdotool key Tab
if wait_for 10 question; then
  xdotool windowfocus "$box"; xdotool key Return
  if wait_for 10 nkr_rate_is "9.7       "; then ok "the rate field held only what was typed"
  else bad "the NKR rate saved as '$(cat "$b"/[Nn]krkurs.krs 2>/dev/null)'"; fi
else
  bad "no question on leaving the typed rate"
fi
if journal_is "$expected"; then ok "no typed digit became a posting"; else bad "the journal after the rate: '$(shown)'"; fi

exit $fail
