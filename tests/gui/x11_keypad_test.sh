#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Real X key events on the real window: keypad digits, point, operators and
# Ctrl, and the main keyboard's keys where the focus takes no text, under an
# English and a Norwegian layout, checked in the journal; the keypad's
# decimal key in a currency field; a rate typed and the window
# closed with Alt+F4 under a window manager; J and N answering the question;
# keypad keys behind the question of a fetch from a stand-in of the bank;
# the tape's menu opened by the Menu key, Shift+F10 and a right click.
# Outside CI it skips (77) where a tool is missing; under CI it fails.
set -u
valkalk=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
dist=$(cd "$(dirname "$0")/../../dist" && pwd) # the rate files as delivered, one a currency
# The window's control table, a control a line: its form name and its
# twips (left top width height), printed by the program's own table.
controls=$("${3:?the control table helper (control_twips)}") || { echo "FAIL: no control table"; exit 1; }
# shellcheck source=x_server.sh
. "$(dirname "$0")/x_server.sh"
require_tools Xvfb xdotool setxkbmap xset xclip xprop openbox python3

work=$(mktemp -d)
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null
  [ -n "${bank:-}" ] && kill "$bank" 2>/dev/null
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

start_x_server
unset QT_QPA_PLATFORM # a window on this X server, whatever the other tests are run on
export XDG_RUNTIME_DIR="$work"

fail=0
# Starts valkalk in folder $1 and waits until its window ($win) is up with
# the keyboard's focus and the start-up stamp is written.
start_app() {
  (cd "$1" && exec "$valkalk") >"$work/app.log" 2>&1 &
  app=$!
  win=
  if ! { wait_for 30 app_window && wait_for 30 has_focus "$win" && wait_for 30 test -s "$1/forste.dad"; }; then
    echo "FAIL: valkalk in $1 did not come up"; cat "$work/app.log"; fail=1
  fi
}
app_window() { win=$(xdotool search --onlyvisible --name "Display-kalkulator" 2>/dev/null | head -1); [ -n "$win" ]; }
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
stop_app() { kill "$app" 2>/dev/null; wait "$app" 2>/dev/null; app=; }
ended() { ! kill -0 "$1" 2>/dev/null; }
# More than the start-up stamp in a journal.
grown() { [ "$(wc -c < "$1")" -gt 20 ]; }
# Click the centre of a control given in twips, inside the window.
click_twips() {
  xdotool mousemove --window "$win" $((($1 + $3 / 2) / 15)) $((($2 + $4 / 2) / 15)) click 1
}
# A control's twips by its form name, from the control table.
twips_of() { printf '%s\n' "$controls" | awk -v name="$1" '$1 == name { print $2, $3, $4, $5; found = 1 } END { exit !found }'; }
# Click the centre of a control named in the control table.
click_control() {
  place=$(twips_of "$1") || { echo "FAIL: no control $1 in the table"; fail=1; return 1; }
  # shellcheck disable=SC2086 # four numbers, split on purpose
  click_twips $place
}
# The clipboard, and a mark put there so that a copy can be seen to arrive.
clipboard() { xclip -o -selection clipboard 2>/dev/null; }
# xclip stays behind to serve the mark until another program takes the
# clipboard: it must hold none of the script's outputs, or a copy that
# never comes would keep a command substitution (and ctest) waiting on it
# for ever instead of failing.
clipboard_marked() { printf '(marked)' | xclip -selection clipboard >/dev/null 2>&1; }
clipboard_changed() { [ "$(clipboard)" != '(marked)' ]; }
# The text of the focused field, through the clipboard.
field_text() {
  clipboard_marked
  xdotool key ctrl+a ctrl+c
  wait_for 10 clipboard_changed
  clipboard
}
# Windows of the program beside its main window: its open menus.
menus() { echo $(($(xdotool search --onlyvisible --pid "$app" 2>/dev/null | wc -l) - 1)); }
menu_open() { [ "$(menus)" -gt 0 ]; }
no_menu_open() { [ "$(menus)" -eq 0 ]; }

# Waits for the save question, answers it with a key (Return or j: Ja,
# n: Nei), and fails if it comes back for the same leave. A second
# question would follow at once, before any later input: the rest of the
# arguments give such input and wait for its effect, and only once that
# is seen is the screen looked at again.
# Usage: answer_once WHAT KEY LATER...
question() { box=$(xdotool search --name "Lagring av innskrevne kurser" 2>/dev/null | head -1); [ -n "$box" ]; }
no_question() { ! question; }
answer_once() {
  what=$1 answer=$2; shift 2
  if ! wait_for 10 question; then echo "FAIL: no question when $what"; fail=1; return; fi
  xdotool windowfocus "$box"; xdotool key "$answer"
  if wait_for 10 no_question && "$@" && no_question; then
    echo "ok: one question when $what"
  else
    echo "FAIL: the question came twice when $what, or the input after it went astray"; fail=1
    question && { xdotool windowfocus "$box"; xdotool key Return; }
  fi
}
# Later input, once the window has the keyboard back, and its effect:
# keypad + posts the entry, and the journal then holds these records; text
# typed into the focused field is there, as Shift+Left selects it back
# (into X's primary selection: Ctrl and Home are the calculator's keys).
posts() {
  wait_for 10 has_focus "$win" || return 1
  xdotool key 86
  wait_for 10 records_are "$dir" "$(printf '%-20s' "$@")"
}
types() {
  wait_for 10 has_focus "$win" || return 1
  xdotool type --delay 40 "$1"
  printf '(marked)' | xclip -selection primary >/dev/null 2>&1
  for _ in $(seq ${#1}); do xdotool key shift+Left; done
  wait_for 10 primary_is "$1" || return 1
  xdotool key Right
}
primary_is() { [ "$(xclip -o -selection primary 2>/dev/null)" = "$1" ]; }


# Keycodes of the standard evdev keymap: KP_1 87, KP_2 88, KP_3 89, KP_4 83,
# KP_5 84, KP_7 79, KP_Decimal 91, KP_Add 86, KP_Multiply 63, Control_L 37, Num_Lock 77.
run_keypad() {
  layout=$1
  dir="$work/$layout"; mkdir -p "$dir"
  start_app "$dir"
  xdotool mousemove --window "$win" 260 160
  xset q | grep -q "Num Lock: *on" || xdotool key 77
  # 5 + 3 + Ctrl  and  1 . 5 x 4 Ctrl; then 5 +, Num Lock off, keypad 7 (Home)
  xdotool key --delay 60 84 86 89 86 37 87 91 84 63 83 37 84 86 77 79
  expected=$(printf '%-20s' '+000005.00' '+000003.00' '+000000.00' '--------------------' '= 8' \
    '--------------------' '+000001.50' 'x000004.00' '--------------------' '= 6' '--------------------' \
    '+000005.00' "$(printf 'Ikke fullf\370rt')")
  wait_for 10 records_are "$dir" "$expected"
  xdotool key 77 # Num Lock back on
  stop_app
  actual=$(records "$dir")
  if [ "$actual" = "$expected" ]; then
    echo "ok: keypad under layout $layout"
  else
    echo "FAIL: keypad under layout $layout"; echo "expected: $expected"; echo "actual:   $actual"
    cat "$work/app.log"
    fail=1
  fi
}

# A laptop without a keypad: the main keyboard's keys as the layout types
# them (Shift included) act as the keypad's where the focus takes no text,
# here the tape; in a field (the upper notice line) they only type.
run_laptop() {
  layout=$1
  dir="$work/laptop-$layout"; mkdir -p "$dir"
  start_app "$dir"
  click_control Text18                     # the upper notice line
  xdotool key --delay 60 7 plus 3 asterisk
  xdotool mousemove --window "$win" 260 250 click 1   # the tape, below its lines
  xdotool key --delay 60 1 2 comma 5 asterisk 2 minus 5 period 5 slash 4 plus Control_L
  expected=$(printf '%-20s' '+000012.50' 'x000002.00' '-000005.50' '/000004.00' '+000000.00' \
    '--------------------' '= 4.875' '--------------------')
  wait_for 10 records_are "$dir" "$expected"
  stop_app
  actual=$(records "$dir")
  if [ "$actual" = "$expected" ]; then
    echo "ok: the main keyboard works the calculator under layout $layout"
  else
    echo "FAIL: main keyboard under layout $layout"; echo "expected: $expected"; echo "actual:   $actual"
    fail=1
  fi
}

# The keypad's decimal key in the EUR field types a point on either layout
# (a Norwegian keypad sends a comma): 2.5 EUR at 2 to the dollar is 1.25 USD.
run_currency_field() {
  layout=$1
  dir="$work/currency-$layout"; mkdir -p "$dir"
  printf '2         ' > "$dir/eukurs.krs"
  start_app "$dir"
  xset q | grep -q "Num Lock: *on" || xdotool key 77
  click_control Text4                      # the EUR field
  xdotool key --delay 60 88 91 84          # keypad 2, decimal, 5
  eur=$(field_text)
  click_control Text10                     # the USD field
  usd=$(field_text)
  stop_app
  if [ "$eur" = "2.5" ] && [ "$usd" = "1.25" ]; then echo "ok: keypad decimal in a currency field under layout $layout"
  else echo "FAIL: keypad 2 decimal 5 under layout $layout gave EUR '$eur', USD '$usd'"; fail=1; fi
}

# Leaving a typed rate asks; Enter and J answer Ja, N answers Nei. Closing
# the window with Alt+F4 (a window manager is running) asks the same.
run_rate_questions() {
  layout=$1
  dir="$work/rates-$layout"; mkdir -p "$dir"
  start_app "$dir"
  xset q | grep -q "Num Lock: *on" || xdotool key 77
  click_control Text13                    # the NKR rate field
  xdotool type --delay 40 "6.5"
  click_control "Number(5)" &             # leave it by clicking the 5 button
  clicker=$!
  answer_once "leaving by a click" Return posts '+000005.00'
  wait "$clicker"
  click_control Text13
  xdotool key End; xdotool type "5"        # 6.55
  xdotool key Tab                          # on to the DKK field
  answer_once "leaving by Tab" j types "9"
  xdotool key Tab                          # on to the SEK field
  answer_once "answering N" n types "7,25"
  nkr=$(cat "$dir"/[Nn]krkurs.krs)
  dkk=$(cat "$dir"/[Dd]kkurs.krs)
  if [ "$nkr" = "6.55      " ] && [ "$dkk" = "          " ]; then echo "ok: Enter and J saved the rate, N did not"
  else echo "FAIL: NKR file '$nkr', DKK file '$dkk'"; fail=1; fi
  record=$(records "$dir")
  if [ "$record" = "$(printf '%-20s' '+000005.00')" ]; then echo "ok: the click that asked entered its 5 once"
  else echo "FAIL: the journal holds '$record'"; fail=1; fi

  xdotool key alt+F4                       # 7,25 typed into the SEK field
  answer_once "closing with Alt+F4" j wait_for 10 ended "$app"
  if ! ended "$app"; then echo "FAIL: the program did not end after Alt+F4"; fail=1; stop_app
  else wait "$app" 2>/dev/null; app=; fi
  sek=$(cat "$dir"/[Ss]vkurs.krs)
  if [ "$sek" = "7,25      " ]; then echo "ok: Alt+F4 asked about the typed rate, then ended"
  else echo "FAIL: SEK file after Alt+F4 '$sek'"; fail=1; fi
}

# Today's rates from a stand-in of the bank that answers as the service
# does (the recorded rows, moved onto recent days, chunked), fetched from
# the menu of "Dagens kurs er:" while the focus is in the NKR rate field.
# With the question open, real keypad keys, keypad Enter and Ctrl work the
# calculator behind it, in order; it stays open and nothing is saved until
# J answers it; the rate field left by the first key asks after it.
bank_question() { question && [ "$box" != "${1:-}" ]; }
run_fetch_question() {
  layout=$1
  dir="$work/fetch-$layout"; mkdir -p "$dir"
  for f in "$dist"/*.krs; do printf '1         ' > "$dir/$(basename "$f")"; done
  rm -f "$work/bank.port"
  python3 "$(dirname "$0")/bank_stand_in.py" "$work/bank.port" &
  bank=$!
  if ! wait_for 10 test -s "$work/bank.port"; then echo "FAIL: the bank's stand-in did not start"; fail=1; return; fi
  VALKALK_RATES_URL="http://127.0.0.1:$(cat "$work/bank.port")/api"
  export VALKALK_RATES_URL
  start_app "$dir"
  unset VALKALK_RATES_URL
  xset q | grep -q "Num Lock: *on" || xdotool key 77
  click_control Text13                                            # the NKR rate field
  xdotool mousemove --window "$win" 30 36 click 3                 # "Dagens kurs er:"
  wait_for 10 menu_open
  xdotool key Down Return
  if ! wait_for 20 bank_question; then
    echo "FAIL: no question after the fetch"; fail=1; stop_app
    kill "$bank" 2>/dev/null; wait "$bank" 2>/dev/null
    return
  fi
  first=$box
  wait_for 10 has_focus "$first"
  xdotool key --delay 60 87 88 86 89 83 86 104 37                 # 1 2 + 3 4 + Enter Ctrl
  expected=$(printf '%-20s' '+000012.00' '+000034.00' '+000000.00' '--------------------' '= 46' '--------------------')
  if wait_for 10 records_are "$dir" "$expected" && question && [ "$box" = "$first" ] &&
     [ "$(cat "$dir"/[Nn]krkurs.krs)" = "1         " ]; then
    echo "ok: keypad keys behind the question of a fetch under layout $layout"
  else
    echo "FAIL: keys behind the question under layout $layout: '$(records "$dir")'"; fail=1
  fi
  # J answers (pressed until the box takes it: it takes no key in its first moment).
  wait_for 10 answered_with j "$first"
  if wait_for 10 bank_question "$first"; then
    xdotool windowfocus "$box"; xdotool key n
    wait_for 10 no_question
    echo "ok: the rate field left behind the question asked after it"
  else
    echo "FAIL: the rate field left behind the question never asked"; fail=1
  fi
  nkr=$(cat "$dir"/[Nn]krkurs.krs); dkk=$(cat "$dir"/[Dd]kkurs.krs)
  if [ "$nkr" = "9.7049    " ] && [ "$dkk" = "6.45616019" ] && grep -q '^kilde norges-bank$' "$dir/kurskilde.krs" &&
     grep -q "lastNObservations=1" "$work/bank.port.log"; then
    echo "ok: J saved the bank's rates to the digit, with their source"
  else
    echo "FAIL: after J the NKR file is '$nkr', DKK '$dkk'"; fail=1
  fi
  stop_app
  kill "$bank" 2>/dev/null; wait "$bank" 2>/dev/null
}
# A key for the box $2, its answer waited for a moment before the key is
# pressed again.
answered_with() { xdotool key "$1"; wait_for 1 box_gone "$2"; }
box_gone() { ! question || [ "$box" != "$1" ]; }

# The tape's menu from real keys and a real right click: the Menu key and
# Shift+F10 each open one menu (X sends a context-menu event of its own as
# well), its first entry copies the line it was opened on, "Kopier" on a
# display row copies the row, and the menus write nothing to the journal.
run_tape_menu() {
  dir="$work/tape"; mkdir -p "$dir"
  start_app "$dir"
  xset q | grep -q "Num Lock: *on" || xdotool key 77
  click_control "Number(5)"                # 5
  click_control "Operator(0)"              # +
  posted=$(printf '%-20s' '+000005.00')
  wait_for 10 records_are "$dir" "$posted"
  # One menu, whose first entry copies; none is left open and none follows:
  # a menu that followed would take the keypad's 2 (3) and + after it,
  # which are seen to post their entry before the screen is looked at.
  for key in Menu shift+F10; do
    # Two clicks on one line within the double-click interval are a
    # double-click, which reads the journal back in: the second waits it out.
    sleep 0.5
    xdotool mousemove --window "$win" 240 91 click 1   # the tape's second line
    clipboard_marked
    xdotool key "$key"
    wait_for 10 menu_open
    menus=$(menus)
    # Opened by the keys, its first entry is the active one: Return takes it.
    xdotool key Return
    wait_for 10 clipboard_changed
    copied=$(clipboard)
    if [ "$key" = Menu ]; then digit=2 code=88; else digit=3 code=89; fi
    posted="$posted$(printf '%-20s' "+00000$digit.00")"
    xdotool key "$code" 86
    if ! wait_for 10 no_menu_open || ! wait_for 10 records_are "$dir" "$posted" || menu_open; then
      menus="$menus and one more"
    fi
    if [ "$menus" = 1 ] && [ "$copied" = "+000005.00" ]; then echo "ok: $key opens one menu, which copies the line"
    else echo "FAIL: $key opened $menus menus and copied '$copied'"; fail=1; fi
  done
  clipboard_marked
  xdotool mousemove --window "$win" $(((4965 + 690) / 15)) $(((1515 + 165) / 15)) click 3   # T1
  wait_for 10 menu_open
  xdotool key Down Return
  wait_for 10 clipboard_changed
  copied=$(clipboard)
  if [ "$copied" = "5" ]; then echo "ok: a right click on a display row copies it"
  else echo "FAIL: the display row's Kopier copied '$copied'"; fail=1; fi
  if records_are "$dir" "$posted"; then echo "ok: the menus left the journal alone"
  else echo "FAIL: the journal changed under the menus: '$(records "$dir")'"; fail=1; fi
  stop_app
}

# In every kind of text field the keys that edit text edit it and work
# nothing in the calculator (after keypad 5 + the journal stays as it
# was): Home, Delete, End, BackSpace, the arrows and Insert in the
# counter, the journal box, an amount, the free currency's name and a
# rate. Ctrl+A, Ctrl+C and Ctrl+V work there, the clipboard read back,
# and Ctrl+C in the question that leaving a typed rate asks.
answer_no() {
  wait_for 10 question || return 1
  xdotool windowfocus "$box"
  # Ctrl+C in the box copies its text.
  clipboard_marked
  xdotool key ctrl+c
  wait_for 10 clipboard_changed
  case $(clipboard) in
    *"Vil du lagre"*) echo "ok: Ctrl+C in the question copies its text" ;;
    *) echo "FAIL: Ctrl+C in the question copied '$(clipboard)'"; fail=1 ;;
  esac
  xdotool key n
  wait_for 10 no_question && wait_for 10 has_focus "$win"
}
run_text_fields() {
  dir="$work/fields"; mkdir -p "$dir"
  start_app "$dir"
  xset q | grep -q "Num Lock: *on" || xdotool key 77
  posted=
  # An amount first: while the calculator holds a sum, the sum takes an
  # amount field over as it is typed into.
  for field in "Text4 amount" "Text2 counter" "Combo1 journal-box" "Text16 name" "Text13 rate"; do
    # shellcheck disable=SC2086 # the control and what it is, split on purpose
    set -- $field
    if [ "$2" = counter ]; then
      click_control "$1"                    # out of the amount, which locks the calculator
      xdotool key --delay 60 84 86          # keypad 5 +, which Delete would take back and Home leave unfinished
      posted=$(printf '%-20s' '+000005.00')
      wait_for 10 records_are "$dir" "$posted"
    fi
    click_control "$1"
    if [ "$2" = rate ] && ! answer_no; then echo "FAIL: no question on leaving the typed name"; fail=1; fi
    xdotool key ctrl+a; xdotool type --delay 40 "abc12"
    # abc12 -> bc12 -> bc1 -> b1 (Delete at the caret two to the left)
    xdotool key --delay 40 Home Delete End BackSpace Left Left Delete Insert
    [ "$2" = journal-box ] || xdotool key --delay 40 Up Down   # in the box they step through the list
    text=$(field_text)
    if [ "$text" = "b1" ] && records_are "$dir" "$posted"; then echo "ok: the editing keys edit the $2, and only it"
    else echo "FAIL: in the $2 the editing keys left '$text' and the journal '$(records "$dir")'"; fail=1; fi
  done
  printf '7.25' | xclip -selection clipboard >/dev/null 2>&1
  xdotool key ctrl+a ctrl+v
  text=$(field_text)
  if [ "$text" = "7.25" ] && records_are "$dir" "$posted"; then echo "ok: Ctrl+V pastes into a rate, Ctrl+C copies it"
  else echo "FAIL: Ctrl+V and Ctrl+C in a rate gave '$text' and the journal '$(records "$dir")'"; fail=1; fi
  stop_app
}

# Ctrl alone is "=" when let go, in a text field too: keypad 5 + 3, then
# Ctrl in the counter gives 8. Ctrl+C on the tape copies its line.
run_ctrl_alone() {
  dir="$work/ctrl"; mkdir -p "$dir"
  start_app "$dir"
  xset q | grep -q "Num Lock: *on" || xdotool key 77
  xdotool key --delay 60 84 86 89           # keypad 5 + 3
  click_control Text2                        # the counter
  xdotool key Control_L
  expected=$(printf '%-20s' '+000005.00' '+000003.00' '--------------------' '= 8' '--------------------')
  if wait_for 10 records_are "$dir" "$expected"; then echo "ok: Ctrl alone after 5 + 3 is \"=\" and gives 8"
  else echo "FAIL: Ctrl after 5 + 3 left '$(records "$dir")'"; fail=1; fi
  xdotool mousemove --window "$win" 240 91 click 1   # the tape's second line
  clipboard_marked
  xdotool key ctrl+c
  wait_for 10 clipboard_changed
  if [ "$(clipboard)" = "+000005.00" ] && records_are "$dir" "$expected"; then echo "ok: Ctrl+C on the tape copies its line"
  else echo "FAIL: Ctrl+C on the tape copied '$(clipboard)'"; fail=1; fi
  stop_app
}

# A laptop: a journal chosen from the box's list with Down gives the keys
# back to the calculator, so that 5 plus 5 Ctrl on the main keyboard is a
# sum posted to the journal chosen, not a name typed after it.
run_journal_pick() {
  dir="$work/pick"; mkdir -p "$dir"
  start_app "$dir"
  click_control Combo1                     # the journal box, forste.dad
  xdotool key Down                         # andre.dad
  wait_for 10 test -e "$dir/andre.dad"
  xdotool key --delay 60 5 plus 5 Control_L
  expected=$(printf '%-20s' '+000005.00' '+000005.00' '--------------------' '= 10' '--------------------')
  andre_holds() { [ "$(cat "$dir/andre.dad" 2>/dev/null)" = "$1" ]; }
  if wait_for 10 andre_holds "$expected" && set -- "$dir"/andre* && [ $# -eq 1 ]; then
    echo "ok: a journal chosen by Down takes the sum typed next"
  else
    echo "FAIL: after Down, 5 plus 5 Ctrl: andre.dad holds '$(cat "$dir/andre.dad" 2>/dev/null)'; files: $(find "$dir" -mindepth 1 -printf '%f ')"
    fail=1
  fi
  stop_app
}

# Another program holds a read lock over the journal while keypad keys are
# typed, and lets go within the wait a posting gives it: the posting waits,
# the keys typed meanwhile wait in the window's own queue, and every one of
# them is in the journal, in order, once the lock comes free. Nothing is
# written while it is held (the holder looks just before it lets go).
run_held_lock() {
  dir="$work/held"; mkdir -p "$dir"
  start_app "$dir"
  xdotool mousemove --window "$win" 260 160
  xset q | grep -q "Num Lock: *on" || xdotool key 77
  cp "$dir/forste.dad" "$work/held.before"
  rm -f "$work/held.locked" "$work/held.verdict"
  python3 - "$dir/forste.dad" "$work/held.before" "$work/held.locked" "$work/held.verdict" <<'PY' &
import fcntl, os, sys, time
journal, before, locked, verdict = sys.argv[1:]
fd = os.open(journal, os.O_RDONLY)
fcntl.lockf(fd, fcntl.LOCK_SH)
open(locked, "w").close()
time.sleep(1.2)
same = open(journal, "rb").read() == open(before, "rb").read()
open(verdict, "w").write("same" if same else "changed")
os.close(fd)
PY
  holder=$!
  wait_for 10 test -e "$work/held.locked"
  # 5 + 3 + Ctrl, 2 x 4 Ctrl
  xdotool key --delay 40 84 86 89 86 37 88 63 83 37
  wait "$holder"
  if [ "$(cat "$work/held.verdict" 2>/dev/null)" = same ]; then echo "ok: nothing written while the lock is held"
  else echo "FAIL: the journal changed while another program held its lock"; fail=1; fi
  expected=$(printf '%-20s' '+000005.00' '+000003.00' '+000000.00' '--------------------' '= 8' \
    '--------------------' '+000002.00' 'x000004.00' '--------------------' '= 8' '--------------------')
  if wait_for 10 records_are "$dir" "$expected"; then
    echo "ok: the keys typed while the lock was held are all in the journal, in order"
  else
    echo "FAIL: keys typed while the lock was held"; echo "expected: $expected"; echo "actual:   $(records "$dir")"
    fail=1
  fi
  stop_app
}

# The real program killed (SIGKILL) at random moments while the mouse
# works it: the journal is always whole records of the kinds it may hold.
run_killed() {
  round=$1
  dir="$work/killed$round"; mkdir -p "$dir"
  start_app "$dir"
  (
    # 5, 7, +, =, C, 1 as clicks on their buttons.
    for i in $(seq 60); do
      case $(( (i * 7 + round) % 6 )) in
        0) click_control "Number(5)" ;; 1) click_control "Number(7)" ;; 2) click_control "Operator(0)" ;;
        3) click_control liksom ;; 4) click_control Cancel ;; 5) click_control "Number(1)" ;;
      esac
      sleep 0.02
    done
  ) 2>/dev/null &
  clicker=$!
  # Killed at a moment of its own each round, once the clicks are landing.
  wait_for 30 grown "$dir/forste.dad"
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

# The parts run side by side, each on an X server of its own (ctest names
# them x11_keypad.PART); with no part given, all of them run here.
part=${2:-all}
case $part in
  all | keys | fields | menu | questions | killed) ;;
  *) echo "FAIL: no part '$part' (keys, fields, menu, questions, killed or all)"; exit 1 ;;
esac
if [ "$part" = all ] || [ "$part" = keys ]; then
  for layout in us no; do
    setxkbmap "$layout" || missing "setxkbmap $layout failed"
    run_keypad "$layout"
    run_laptop "$layout"
    run_currency_field "$layout"
  done
fi
if [ "$part" = all ] || [ "$part" = fields ]; then
  run_text_fields
  run_ctrl_alone
  run_journal_pick
fi
if [ "$part" = all ] || [ "$part" = menu ]; then
  run_tape_menu
  run_held_lock
fi
if [ "$part" = all ] || [ "$part" = questions ]; then
  # Questions and Alt+F4 as on a desktop: under a window manager.
  start_window_manager openbox
  for layout in us no; do
    setxkbmap "$layout" || missing "setxkbmap $layout failed"
    run_rate_questions "$layout"
    run_fetch_question "$layout"
  done
  kill "$wm" 2>/dev/null; wait "$wm" 2>/dev/null; wm=
fi
if [ "$part" = all ] || [ "$part" = killed ]; then
  run_killed 1
  run_killed 2
  run_killed 3
fi
exit $fail
