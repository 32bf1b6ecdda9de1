#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Real X key events on the real window: keypad digits, point, operators and
# Ctrl, under an English and a Norwegian layout, checked in the journal.
# Skips (77) only where no X server can be started.
set -u
valkalk=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
for tool in Xvfb xdotool setxkbmap xset; do
  command -v $tool >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
cleanup() { [ -n "${app:-}" ] && kill "$app" 2>/dev/null; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -noreset -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "SKIP: no X server could be started"; exit 77; }
export DISPLAY=":$(cat "$work/display")"
export XDG_RUNTIME_DIR="$work"

fail=0
# Keycodes of the standard evdev keymap: KP_1 87, KP_2 88, KP_3 89, KP_4 83,
# KP_5 84, KP_7 79, KP_Decimal 91, KP_Add 86, KP_Multiply 63, Control_L 37, Num_Lock 77.
run_layout() {
  layout=$1
  dir="$work/$layout"; mkdir -p "$dir"
  setxkbmap "$layout" || { echo "SKIP: setxkbmap $layout failed"; exit 77; }
  (cd "$dir" && exec "$valkalk") >"$work/app-$layout.log" 2>&1 &
  app=$!
  for _ in $(seq 100); do xdotool search --name "Display-kalkulator" >/dev/null 2>&1 && break; sleep 0.1; done
  sleep 0.5
  xdotool mousemove 300 250
  xset q | grep -q "Num Lock: *on" || xdotool key 77
  # 5 + 3 + Ctrl  and  1 . 5 x 4 Ctrl; then 5 +, Num Lock off, keypad 7 (Home)
  xdotool key --delay 60 84 86 89 86 37 87 91 84 63 83 37 84 86 77 79
  sleep 0.5
  kill "$app"; wait "$app" 2>/dev/null; app=
  expected=$(printf '%-20s' '+000005.00' '+000003.00' '+000000.00' '--------------------' '= 8' \
    '--------------------' '+000001.50' 'x000004.00' '--------------------' '= 6' '--------------------' \
    '+000005.00' "$(printf 'Ikke fullf\370rt')")
  actual=$(tail -c +21 "$dir/forste.dad")
  if [ "$actual" = "$expected" ]; then
    echo "ok: keypad under layout $layout"
  else
    echo "FAIL: keypad under layout $layout"; echo "expected: $expected"; echo "actual:   $actual"
    cat "$work/app-$layout.log"
    fail=1
  fi
}
# Click the centre of a control given in twips (the window stands at 36, 83).
click_twips() {
  xdotool mousemove $((36 + ($1 + $3 / 2) / 15)) $((83 + ($2 + $4 / 2) / 15)) click 1
}

# Waits for the save question, answers it with Enter (Yes), and fails if
# it comes back for the same leave.
answer_once() {
  what=$1
  box=
  for _ in $(seq 50); do box=$(xdotool search --name "Lagring av innskrevne kurser" 2>/dev/null | head -1); [ -n "$box" ] && break; sleep 0.1; done
  if [ -z "$box" ]; then echo "FAIL: no question when $what"; fail=1; return; fi
  xdotool windowfocus "$box"; xdotool key Return
  sleep 1
  if xdotool search --name "Lagring av innskrevne kurser" >/dev/null 2>&1; then
    echo "FAIL: the question came twice when $what"; fail=1
    xdotool windowfocus "$(xdotool search --name "Lagring av innskrevne kurser" | head -1)"; xdotool key Return
  else
    echo "ok: one question when $what"
  fi
}

run_rate_field_leave() {
  dir="$work/rates"; mkdir -p "$dir"
  (cd "$dir" && exec "$valkalk") >"$work/app-rates.log" 2>&1 &
  app=$!
  for _ in $(seq 100); do xdotool search --name "Display-kalkulator" >/dev/null 2>&1 && break; sleep 0.1; done
  sleep 0.5
  click_twips 960 240 1335 285            # the NKR rate field
  xdotool type --delay 40 "6.5"
  click_twips 6870 2325 435 435 &         # leave it by clicking the 5 button
  clicker=$!
  answer_once "leaving by a click"
  wait "$clicker"
  click_twips 960 240 1335 285
  xdotool key Tab
  answer_once "leaving by Tab"
  kill "$app"; wait "$app" 2>/dev/null; app=
  nkr=$(cat "$dir"/[Nn]krkurs.krs)
  record=$(tail -c +21 "$dir/forste.dad")
  if [ "$nkr" = "6.5       " ] && [ -z "$record" ]; then echo "ok: rate saved, click reached the 5 button"
  else echo "FAIL: rate file '$nkr'"; fail=1; fi
}

# The real program killed (SIGKILL) at random moments while the mouse
# works it: the journal is always whole records of the kinds it may hold.
run_killed() {
  round=$1
  dir="$work/killed$round"; mkdir -p "$dir"
  (cd "$dir" && exec "$valkalk") >"$work/app-killed.log" 2>&1 &
  app=$!
  for _ in $(seq 100); do xdotool search --name "Display-kalkulator" >/dev/null 2>&1 && break; sleep 0.1; done
  sleep 0.3
  (
    # 5, 7, +, =, C, 1 as clicks (twips of their buttons).
    for i in $(seq 60); do
      case $(( (i * 7 + round) % 6 )) in
        0) click_twips 6870 2325 435 435 ;; 1) click_twips 6450 1905 435 435 ;; 2) click_twips 8025 2325 435 435 ;;
        3) click_twips 7710 3180 750 615 ;; 4) click_twips 8025 1905 855 435 ;; 5) click_twips 6450 2745 435 435 ;;
      esac
      sleep 0.02
    done
  ) 2>/dev/null &
  clicker=$!
  sleep "1.$(( (round * 37) % 9 + 1 ))"
  kill -9 "$app"; wait "$app" 2>/dev/null; app=
  kill "$clicker" 2>/dev/null; wait "$clicker" 2>/dev/null
  size=$(wc -c < "$dir/forste.dad")
  bad=$(fold -b -w 20 "$dir/forste.dad" | LC_ALL=C grep -cvE \
    '^([ +x/-]-?[0-9]+\.[0-9]{2} *|  Kl: [0-9:]{8} *|Ikke fullf.rt *|-{20}|= -?[0-9.E+-]+ *| {20})$' || true)
  if [ $((size % 20)) -eq 0 ] && [ "$bad" -eq 0 ] && [ "$size" -gt 20 ]; then
    echo "ok: killed after some clicks, $((size / 20)) whole records"
  else
    echo "FAIL: killed program left $size bytes, $bad records of no known kind"; fail=1
  fi
}

run_layout us
run_layout no
run_rate_field_leave
run_killed 1
run_killed 2
run_killed 3
exit $fail
