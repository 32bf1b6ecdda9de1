#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The real Orca, as it comes (no settings of its own: its desktop layout),
# works the real program: the test's own Xvfb, session bus and
# accessibility bus, Orca's speech through speech-dispatcher and espeak-ng
# into ALSA's null device, and what Orca says read from speech-dispatcher's
# log. The program starts first and Orca after it, so accessibility comes
# on late, as when a user starts the screen reader with the program open.
# Outside CI it skips (77) where a tool is missing; under CI it fails.
set -u
valkalk=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=x_server.sh
. "$here/x_server.sh"
require_tools Xvfb xdotool xset dbus-run-session gsettings orca speech-dispatcher espeak-ng
[ -d /etc/speech-dispatcher/modules ] || missing "speech-dispatcher's modules are not installed (scripts/deps.sh installs them)"

# A session bus of the test's own, which the rest runs inside.
if [ -z "${VALKALK_OWN_BUS:-}" ]; then
  VALKALK_OWN_BUS=1 exec dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d)
cleanup() {
  [ -n "${orca:-}" ] && kill "$orca" 2>/dev/null
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null
  [ -n "${speechd:-}" ] && kill "$speechd" 2>/dev/null
  [ -n "${bank:-}" ] && kill "$bank" 2>/dev/null
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

start_x_server
# Orca's settings, speech-dispatcher's socket, ALSA's configuration: the
# test's own.
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
  XDG_CACHE_HOME="$work/cache"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
echo 'pcm.!default { type null }' >"$HOME/.asoundrc"
xset q | grep -q "Num Lock: *on" || xdotool key 77

# speech-dispatcher with espeak-ng, whose sound goes nowhere; its log
# (level 5) holds each text it is given to speak.
cp -r /etc/speech-dispatcher "$work/speechd"
printf 'AudioOutputMethod "alsa"\nDefaultModule espeak-ng\n' >>"$work/speechd/speechd.conf"
mkdir -p "$XDG_RUNTIME_DIR/speech-dispatcher" "$work/speechd-log"
speech-dispatcher -s -t 0 -C "$work/speechd" -L "$work/speechd-log" -l 5 \
  -S "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock" >"$work/speechd.out" 2>&1 &
speechd=$!
wait_for 30 test -S "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock" || missing "speech-dispatcher did not start"

# The bank, on this machine: it fails the first request and answers the
# next with today's rates.
today=$(date +%F)
{
  echo "FREQ,BASE_CUR,QUOTE_CUR,TENOR,DECIMALS,CALCULATED,UNIT_MULT,COLLECTION,TIME_PERIOD,OBS_VALUE"
  # The tests' normal day, four decimals a unit and two per 100, as the bank writes them.
  awk -F, -v day="$today" '!/^#/ && NF { printf "B,%s,NOK,SP,%d,false,%s,C,%s,%s\n", $1, $2 == 0 ? 4 : 2, $2, day, $3 }' \
    "$here/../data/bank_normal_day.csv"
} >"$work/rates.csv"
/usr/bin/python3 - "$work/rates.csv" "$work/bank.port" <<'PY' >"$work/bank.log" 2>&1 &
import http.server, sys
reply = open(sys.argv[1], "rb").read()
asked = 0
class Bank(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        global asked
        asked += 1
        body = reply if asked > 1 else b"busy\n"
        self.send_response(200 if asked > 1 else 503)
        self.send_header("Content-Type", "text/csv")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
server = http.server.HTTPServer(("127.0.0.1", 0), Bank)
open(sys.argv[2], "w").write(str(server.server_port))
server.serve_forever()
PY
bank=$!
wait_for 30 test -s "$work/bank.port" || missing "python3 could not serve the bank's replies"

dir="$work/folder"; mkdir "$dir"
(cd "$dir" && VALKALK_RATES_URL="http://127.0.0.1:$(cat "$work/bank.port")" exec "$valkalk") >"$work/app.log" 2>&1 &
app=$!
app_window() { win=$(xdotool search --onlyvisible --name "Display-kalkulator" 2>/dev/null | head -1); [ -n "$win" ]; }
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$win" ]; }
if ! { wait_for 30 app_window && wait_for 30 has_focus && wait_for 30 test -s "$dir/forste.dad"; }; then
  echo "FAIL: valkalk did not come up"; cat "$work/app.log"; exit 1
fi

# The desktop's switch for the screen reader, then the screen reader: its
# start brings up the accessibility bus, and the program switches
# accessibility on.
gsettings set org.gnome.desktop.a11y.applications screen-reader-enabled true
orca --replace >"$work/orca.out" 2>&1 &
orca=$!

# What Orca has said, one utterance a line, and what since the mark.
spoken() { sed -n "s/.* escaped ssml '.*' to '\(.*\)'\$/\1/p" "$work/speechd-log/speech-dispatcher.log" 2>/dev/null; }
said() { spoken | tail -n +"$((mark + 1))"; }
said_line() { said | grep -qxF -- "$1"; }
said_matching() { said | grep -q -- "$1"; }
mark=0
next() { mark=$(spoken | wc -l); }
fail=0
heard_matching() {
  if wait_for 20 said_matching "$2"; then echo "ok: $1: \"$(said | grep -- "$2" | head -1)\""
  else echo "FAIL: $1: nothing like \"$2\" was said"; said | sed 's/^/  said: /'; fail=1; fi
}
heard() {
  if wait_for 20 said_line "$2"; then echo "ok: $1: \"$2\""
  else echo "FAIL: $1: \"$2\" was not said"; said | sed 's/^/  said: /'; fail=1; fi
}

# Orca is up once it has said its first words, and has met the window
# once it has said its name.
wait_for 60 said_line "Screen reader on." || { echo "FAIL: Orca said nothing"; cat "$work/orca.out"; exit 1; }
wait_for 30 said_matching "^Display-kalkulator og vekslo" || echo "note: Orca did not name the window"

# Keycodes of the evdev keymap: KP_0 90, KP_4 83, KP_6 85, KP_7 79,
# KP_Add 86, Control_L 37, Delete 119, Menu 135.
next
xdotool key --delay 100 85 90 86 83 90 86 37
expected=$(printf '%-20s' '+000060.00' '+000040.00' '+000000.00' '--------------------' '= 100' '--------------------')
if wait_for 20 records_are "$dir" "$expected"; then echo "ok: keypad 60 + 40 + and Ctrl reach the journal"
else echo "FAIL: the journal holds"; records "$dir" | od -c | sed 's/^/  /'; fail=1; fi
heard "the result after Ctrl" "notification lik 100."
# Past the mark Orca said only the buttons the keys reach, the keys it
# echoes and the program's announcements: a review command of its own
# (say all, flat review) would have read the window's text.
other=$(said | grep -v -e ' push button\.$' -e '^left control *$' -e '^notification ')
if [ -z "$other" ]; then echo "ok: the keypad: no word of Orca's own review"
else echo "FAIL: the keypad: Orca also said"; echo "$other" | sed 's/^/  said: /'; fail=1; fi

next
xdotool key --delay 100 79 86
posted() { records "$dir" | grep -q '+000007.00'; }
wait_for 10 posted
xdotool key 119
heard "Del" "notification Slettet +000007.00."

click_twips() { xdotool mousemove --window "$win" $((($1 + $3 / 2) / 15)) $((($2 + $4 / 2) / 15)) click 1; }
# The program's windows on screen: the main window, and a menu or a box.
windows() { xdotool search --onlyvisible --pid "$app" 2>/dev/null | wc -l; }
menu_open() { [ "$(windows)" -gt 1 ]; }
alone() { [ "$(windows)" -eq 1 ] && has_focus; }
# A key that opens a menu, again if the click before it had not yet moved
# the focus where the menu is.
open_menu() { for _ in 1 2 3; do xdotool key "$1"; wait_for 5 menu_open && return 0; done; return 1; }
next
click_twips 7320 1380 900 375 # lese alle
heard "lese alle" "notification Leste inn $(($(wc -c <"$dir/forste.dad") / 20)) linjer fra forste.dad."

next
xdotool mousemove --window "$win" 240 91 click 1 # the tape's second line
heard_matching "the tape's line, as an amount" "^pluss 60,00"
open_menu 135
heard "the tape's menu" "notification Strimmel, meny: Kopier linje."
xdotool key Escape
wait_for 10 alone

# The question of "Slette" is read as it comes, then what it did.
next
click_twips 6450 1380 885 375 # Slette
heard "the question of Slette" " Alt slettes i filene: forste.dad. Vil du det? "
xdotool key j
heard "Slette" "notification Alt i forste.dad er slettet."
wait_for 10 alone

# An empty amount field is heard as the focus comes to it (Tab from the
# USD amount past its button), and the keypad's digits typed into it are
# echoed. A transfer is pressed, by Return on its button, and heard with
# its currency; the focus passing over one does nothing.
next
click_twips 8025 1905 855 435             # C: nothing in the calculator
click_twips 960 4500 1095 285             # the USD amount
xdotool key --delay 300 Tab Tab
heard_matching "an empty amount on focus" "^Beløp valgfri valuta"
next
xdotool key --delay 200 87 90             # keypad 1 0
heard "the keypad typing into an amount" "notification 1."
click_twips 8025 1905 855 435             # C
next
xdotool key --delay 100 85 85 86 37       # 66 + Ctrl: 66 in the calculator
next
click_twips 960 2700 1095 285             # the NKR amount
xdotool key --delay 300 Tab Tab Tab       # past its button and the DKK amount to the DKK button
xdotool key Return
heard "a transfer pressed" "notification 66 overført som DKK."
if [ "$(said | grep -c 'overført')" -eq 1 ]; then echo "ok: the transfer was heard once"
else echo "FAIL: the transfer was heard $(said | grep -c 'overført') times"; fail=1; fi

# The boxes that come on their own, once the user has let the window be:
# the warning of a fetch of rates that fails, the question whether to save
# those that came. Orca names a box and its button; its text comes once,
# as an announcement.
# Once Orca has heard the focus in the NKR rate (since the mark).
fetch() {
  click_twips 960 240 1335 285 # the NKR rate
  wait_for 20 said_matching "^Kurs NKR text"
  open_menu shift+F10
  xdotool key --delay 100 Up Up Return # Hent dagens kurser fra Norges Bank
  wait_for 10 alone
}
read_once() {
  if wait_for 20 said_matching "$2"; then
    if [ "$(said | grep -c -- "$3")" -eq 1 ]; then echo "ok: $1, read once: \"$(said | grep -- "$2")\""
    else echo "FAIL: $1 was read more than once:"; said | grep -- "$3" | sed 's/^/  said: /'; fail=1; fi
  else
    echo "FAIL: $1 was not read"; said | sed 's/^/  said: /'; fail=1
    xdotool getwindowfocus getwindowname; tail -n 5 "$work/bank.log" "$work/app.log"
  fi
}
next
fetch
read_once "the warning of a failed fetch" "^notification Kurser fra Norges Bank: Norges Bank.*Kursfeltene er ikke endret" \
  "Kursfeltene er ikke endret"
next
# A box that comes on its own takes no key in its first half second:
# one Return once that has passed, as a user who reads it first would.
sleep 0.6
xdotool key Return
wait_for 10 alone
fetch
read_once "the question after a fetch" "^notification .*Lagring av innskrevne kurser: Endringer i kursfeltet. Vil du lagre ny verdi?" \
  "Vil du lagre ny verdi"
xdotool key n
exit $fail
