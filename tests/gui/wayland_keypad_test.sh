#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The keypad on Wayland: weston nested in an Xvfb of the test's own (its
# X11 backend, the kiosk shell, which gives the one window the keyboard),
# the program on Qt's wayland platform, and real key events pressed into
# weston's window. Wayland gives keypad keys no keypad modifier, so this is
# where telling the keypad by the physical key shows. The journal is
# checked byte for byte, on an English and a Norwegian layout.
# Outside CI it skips (77) where a tool is missing; under CI it fails.
set -u
valkalk=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
# shellcheck source=x_server.sh
. "$(dirname "$0")/x_server.sh"
require_tools Xvfb xdotool setxkbmap xset weston

work=$(mktemp -d)
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null
  [ -n "${compositor:-}" ] && kill "$compositor" 2>/dev/null
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

start_x_server
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
printf '[core]\nidle-time=0\n[keyboard]\nnumlock-on=true\n' > "$work/weston.ini"

fail=0
# weston takes the X server's keymap when it starts: one per layout.
start_weston() {
  socket="valkalk-$$-$1"
  weston --config="$work/weston.ini" --backend=x11-backend.so --shell=kiosk-shell.so --use-pixman \
    --socket="$socket" --width=800 --height=480 >"$work/weston.log" 2>&1 &
  compositor=$!
  wait_for 30 test -S "$XDG_RUNTIME_DIR/$socket" || { cat "$work/weston.log"; missing "weston would not start"; }
  output=$(xdotool search --classname weston | head -1)
}
stop_weston() { kill "$compositor" 2>/dev/null; wait "$compositor" 2>/dev/null; compositor=; }

# Starts valkalk on Wayland in folder $1 and waits for its start-up stamp
# and for the shell to give its window the keyboard, as the program's own
# protocol log tells (WAYLAND_DEBUG).
start_app() {
  (cd "$1" && WAYLAND_DEBUG=client QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$socket" exec "$valkalk") >"$work/app.log" 2>&1 &
  app=$!
  wait_for 30 test -s "$1/forste.dad"
  if grep -q 'platform plugin "wayland"' "$work/app.log"; then missing "Qt's wayland plugin (qt6-wayland) is not installed"; fi
  wait_for 30 grep -q 'wl_keyboard@[0-9]*\.enter(' "$work/app.log"
}
stop_app() { kill "$app" 2>/dev/null; wait "$app" 2>/dev/null; app=; }

# Keycodes of the standard evdev keymap: KP_1 87, KP_2 88, KP_3 89, KP_4 83,
# KP_5 84, KP_6 85, KP_7 79, KP_0 90, KP_Decimal 91, KP_Add 86,
# KP_Multiply 63, Control_L 37, Num_Lock 77.
run_layout() {
  layout=$1
  setxkbmap "$layout" || missing "setxkbmap $layout failed"
  xset q | grep -q "Num Lock: *on" || xdotool key 77
  start_weston "$layout"
  dir="$work/$layout"; mkdir -p "$dir"
  start_app "$dir"
  # Each run of keypad keys starts in the posting counter, a text field,
  # where the main keyboard's keys would only type: only the keypad acts.
  # (kiosk shell centres the window: its 0,0 is at 100,66.)
  counter() { xdotool mousemove --window "$output" 600 139 click 1; }
  # 5 + 3 + Ctrl;  decimal 5 x 4 Ctrl;  the main keyboard's 6 0 + 4 0 Ctrl
  # with the focus on a button;  5 +, then in the counter the main
  # keyboard's editing keys, which only move its caret (its Delete at the
  # end, its BackSpace at the start: the counter keeps its number), then
  # Num Lock off and keypad 7 (Home), the keypad's own, which clears.
  counter; xdotool key --delay 80 84 86 89 86 37
  counter; xdotool key --delay 80 91 84 63 83 37
  xdotool key --delay 80 6 0 plus 4 0 plus Control_L
  counter; xdotool key --delay 80 84 86
  counter; xdotool key --delay 80 End Delete Home BackSpace Left Right Up Down Insert
  xdotool key --delay 80 77 79
  expected=$(printf '%-20s' '+000005.00' '+000003.00' '+000000.00' '--------------------' '= 8' \
    '--------------------' '+000000.50' 'x000004.00' '--------------------' '= 2' '--------------------' \
    '+000060.00' '+000040.00' '+000000.00' '--------------------' '= 100' '--------------------' \
    '+000005.00' "$(printf 'Ikke fullf\370rt')")
  wait_for 10 records_are "$dir" "$expected"
  xdotool key 77 # Num Lock back on
  stop_app
  stop_weston
  actual=$(records "$dir")
  if [ "$actual" = "$expected" ]; then
    echo "ok: keypad and main keys on Wayland under layout $layout"
  else
    echo "FAIL: keys on Wayland under layout $layout"; echo "expected: $expected"; echo "actual:   $actual"
    grep -v '^\[' "$work/app.log" # all but the protocol log
    fail=1
  fi
}

run_layout us
run_layout no
exit $fail
