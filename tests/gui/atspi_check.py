#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Reads the running program as Orca does, through AT-SPI: the window's
# role and the names a listener hears, then real keys (xdotool) and the
# events that make a screen reader speak: a line added to the tape, the
# announcement of it, and "= 100" after 60 + 40 and Ctrl.
# Usage: atspi_check.py JOURNAL-FOLDER; prints ok/FAIL lines, exits 1 on a failure.
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

failures = 0


def check(ok, what, detail=""):
    global failures
    print(("ok: " if ok else "FAIL: ") + what + ("" if ok or not detail else " (" + detail + ")"))
    if not ok:
        failures += 1


def find_app(name, seconds=15):
    end = time.time() + seconds
    while time.time() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == name and app.childCount > 0:
                return app
        time.sleep(0.2)
    return None


def walk(node, found):
    found.append(node)
    for child in node:
        if child is not None and child.getRole() != pyatspi.ROLE_LIST_ITEM:
            walk(child, found)
    return found


def text_of(obj):
    t = obj.queryText()
    return t.getText(0, t.characterCount)


app = find_app("valkalk")
if app is None:
    print("FAIL: valkalk never appeared on the accessibility bus")
    sys.exit(1)
frame = app[0]
check(frame.getRole() == pyatspi.ROLE_FRAME, "the window is a frame", frame.getRoleName())
check(frame.name == "Display-kalkulator og vekslo ", "the frame has the window's caption", frame.name)

controls = walk(frame, [])
by_name = {}
for c in controls:
    by_name.setdefault(c.name, []).append(c)

# The tree as a listener meets it: role, name and states of every node.
S = pyatspi


def states(node):
    return {s.value_nick if hasattr(s, "value_nick") else str(s) for s in node.getState().getStates()}


dump = ["%s %r [%s]" % (c.getRoleName(), c.name, " ".join(sorted(states(c)))) for c in controls]
# Every name that is not a label's own caption ("NKR" stands on both sides
# of the converter) says what its control is, once.
named = [c.name for c in controls if c.getRole() not in (S.ROLE_LABEL, S.ROLE_NOTIFICATION)]
twice = sorted({n for n in named if named.count(n) > 1})
check(not twice, "every control has a name of its own", ", ".join(repr(n) for n in twice))
check(all(named), "no control without a name", "\n".join(dump))

# name: role, states it has, states it must not have.
focusable, editable, enabled = S.STATE_FOCUSABLE, S.STATE_EDITABLE, S.STATE_ENABLED
table = [
    ("Hjelp – kalkulatoren", S.ROLE_PUSH_BUTTON, {focusable, enabled}, set()),
    ("Hjelp – journalfilene", S.ROLE_PUSH_BUTTON, {focusable, enabled}, set()),
    ("Hjelp – kursene", S.ROLE_PUSH_BUTTON, {focusable, enabled}, set()),
    ("Hjelp – omregningen", S.ROLE_PUSH_BUTTON, {focusable, enabled}, set()),
    ("pluss", S.ROLE_PUSH_BUTTON, {focusable, enabled}, set()),
    ("minus", S.ROLE_PUSH_BUTTON, set(), {enabled}),  # only "+" at start
    ("gange", S.ROLE_PUSH_BUTTON, set(), {enabled}),
    ("dele", S.ROLE_PUSH_BUTTON, set(), {enabled}),
    ("Slette  siste (Del)", S.ROLE_PUSH_BUTTON, set(), {enabled}),
    ("Tøm kalkulatoren og strimmelen (C)", S.ROLE_PUSH_BUTTON, {focusable, enabled}, set()),
    ("Tøm alt (Cls)", S.ROLE_PUSH_BUTTON, {focusable, enabled}, set()),
    ("Tøm alt og merknadslinjene (Home)", S.ROLE_PUSH_BUTTON, {focusable, enabled}, set()),
    ("Journalfil", S.ROLE_COMBO_BOX, {focusable, editable, enabled}, set()),
    ("Antall posteringer", S.ROLE_TEXT, {focusable, editable, enabled}, set()),
    ("Strimmel", S.ROLE_LIST, {focusable, enabled}, set()),
    ("Resultat", S.ROLE_LABEL, {focusable}, {editable}),  # reached by Tab, for its menu
    ("Display rad 1", S.ROLE_LABEL, {focusable}, {editable}),
    ("Kurs NKR", S.ROLE_TEXT, {focusable, editable, enabled}, set()),
    ("Kurs USD", S.ROLE_TEXT, set(), {enabled}),
    ("Navn på valgfri valuta ved kursen", S.ROLE_TEXT, {focusable, editable, enabled}, set()),
    ("Navn på valgfri valuta ved beløpet", S.ROLE_TEXT, {focusable, editable, enabled}, set()),
    ("Beløp NKR", S.ROLE_TEXT, {focusable, editable, enabled}, set()),
    ("Overfør summen til NKR", S.ROLE_PUSH_BUTTON, {focusable, enabled}, set()),
    ("Øvre merknadslinje", S.ROLE_TEXT, set(), {editable}),  # reached by Tab while it holds a text
    ("Nedre merknadslinje", S.ROLE_TEXT, set(), {focusable, editable}),
]
for name, role, has, lacks in table:
    hits = by_name.get(name, [])
    got = hits[0].getState() if len(hits) == 1 else None
    ok = got is not None and hits[0].getRole() == role and all(got.contains(s) for s in has) and \
        not any(got.contains(s) for s in lacks)
    check(ok, "%s %r" % (pyatspi.Role(role).value_nick if hasattr(pyatspi.Role(role), "value_nick") else role, name),
          "; ".join("%s [%s]" % (h.getRoleName(), " ".join(sorted(states(h)))) for h in hits) or "none")
check("Hjelp" not in by_name, "no control is named just Hjelp")
# What is hidden is not there: the entry buffer ("0"), the note of rows
# beyond the seventh.
hidden = [c.name for c in controls if c.getRole() == S.ROLE_LABEL and c.name in ("Videre vises i display!", "0")]
check(not hidden, "hidden labels are out of the tree", ", ".join(hidden))
tape = by_name["Strimmel"][0]
result = by_name["Resultat"][0]

heard = []  # (event type, source role, what a reader would say)


def on_event(e):
    try:
        if e.type.startswith("object:children-changed:add"):
            heard.append(("added", e.source.getRole(), e.any_data.name if e.any_data else ""))
        elif e.type.startswith("object:state-changed:showing") and e.detail1:
            heard.append(("shown", e.source.getRole(), e.source.name))
        elif e.type.startswith("object:text-changed:insert"):
            heard.append(("text", e.source.getRole(), e.any_data))
        elif e.type.startswith("object:state-changed:focused") and e.detail1:
            heard.append(("focus", e.source.getRole(), e.source.name))
        elif e.type.startswith("object:text-caret-moved") or e.type.startswith("object:text-selection-changed"):
            heard.append(("caret", e.source.getRole(), e.source.name))
    except Exception as error:  # a source gone meanwhile
        heard.append(("error", None, str(error)))


# Orca listens for name changes too, which keep the names it reads fresh.
events = ["object:children-changed:add", "object:state-changed:showing", "object:text-changed:insert",
          "object:property-change:accessible-name", "object:state-changed:focused", "object:text-caret-moved",
          "object:text-selection-changed"]
pyatspi.Registry.registerEventListener(on_event, *events)

# Keycodes of the evdev keymap: KP_0 90, KP_4 83, KP_6 85, KP_Add 86, Control_L 37.
# Then a click into the amount in US dollars, and Tab past its button into
# the free currency's amount, which is empty.
steps = [("60 +", ["85", "90", "86"]), ("40 +", ["83", "90", "86"]), ("Ctrl", ["37"]), ("click", "click"),
         ("Tab", ["Tab", "Tab"])]
marks = {}


def step():
    if not steps:
        pyatspi.Registry.stop()
        return False
    label, keys = steps.pop(0)
    marks[label] = len(heard)
    if keys == "click":
        window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Display-kalkulator"], check=True,
                                capture_output=True, text=True).stdout.split()[0]
        subprocess.run(["xdotool", "mousemove", "--window", window, str((960 + 1095 // 2) // 15), str((4500 + 285 // 2) // 15),
                        "click", "1"], check=True)
    else:
        subprocess.run(["xdotool", "key", "--delay", "150"] + keys, check=True)
    return True


GLib.timeout_add(1500, step)  # Qt learns of the listeners first
GLib.timeout_add(15000, lambda: pyatspi.Registry.stop())
pyatspi.Registry.start()
pyatspi.Registry.deregisterEventListener(on_event, *events)


def after(label):
    start = marks.get(label, len(heard))
    later = [m for m in marks.values() if m > start]
    return heard[start:min(later) if later else len(heard)]


posting = after("60 +")
check(("added", pyatspi.ROLE_LIST, "pluss 60,00") in posting, "the tape's new line is added as an item, named as an amount",
      str(posting))
check(("shown", pyatspi.ROLE_NOTIFICATION, "60") in posting, "the entry typed is announced, not its padded line", str(posting))
check(not any(h[0] == "shown" and "0000" in h[2] for h in posting), "no padded line is announced", str(posting))
equals = after("Ctrl")
check(("shown", pyatspi.ROLE_NOTIFICATION, "lik 100") in equals, "\"lik 100\" is heard after Ctrl", str(equals))
check(("text", pyatspi.ROLE_LABEL, "= 100") in equals, "the result row's text changes to \"= 100\"", str(equals))

# Each text field the focus comes to is told of as focused before its caret
# or selection moves: Orca speaks a field whose focus event comes first.
tabbing = after("Tab")
focused = [h[2] for h in tabbing if h[0] == "focus"]
check("Beløp valgfri valuta" in focused, "Tab reaches the free currency's amount", str(tabbing))
early = [h[2] for i, h in enumerate(tabbing) if h[0] == "caret" and ("focus", h[1], h[2]) not in tabbing[:i]]
check(not early, "a field's focus is told before its caret and selection", str(tabbing))

lines = [tape[i].name for i in range(tape.childCount)]
check(lines[-4:] == ["pluss 40,00", "strek", "lik 100", "strek"],
      "the tape's last lines are read as amounts, a dash line as a \"strek\"", str(lines))
check(lines[0].startswith("klokken "), "the start-up time line is read as a time", lines[0])
check(tape[tape.childCount - 1].getRole() == pyatspi.ROLE_LIST_ITEM, "the newest line is a list item")
check(text_of(result) == "= 100", "the result row's text is its value", text_of(result))
sys.exit(1 if failures else 0)
