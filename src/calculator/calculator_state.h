// SPDX-License-Identifier: GPL-3.0-or-later
// The adding machine's running values and its operations.
//
// An entry is typed into the hidden label Lese (digit entry), shown on the
// tape and in its display row as it grows; an operator press posts it to
// the journal and folds it into total by the pending operator; "=" closes
// the calculation. The corrections take a posting back, start over, or
// bring the last result back in. Everything here works on the MainWindow:
// its controls hold the visible state, CalculatorState the rest.
#pragma once

#include "calculator/operators.h"

#include <cstdint>
#include <string>

namespace valkalk {

struct MainWindow;

enum class LastInput { None, Nums, Ops, Pro };

struct CalculatorState {
    double total = 0, operand = 0, percentValue = 0, tapeValue = 0;
    int pointEntered = 0;  // -1 once the entry holds a point
    int resultShown = 0;   // 1 while a sum taken back in is the entry
    int stage = 0, displayRow = 1, keyCount = 0, deleteCount = 0;
    int percentDigits = 0, opPresses = 0, activeField = 0, fileIndex = 0;
    LastInput lastInput = LastInput::None;
    Operator pendingOp = Operator::None;
    // The tape line of the entry (or percentage) being typed, which its
    // next key replaces: its index and text, -1 while it has none.
    std::int64_t entryLine = -1;
    std::string entryText;
    int tapeReloads = 0;
    // The posting "Slette  siste (Del)" may take back: where it went and
    // what the window showed right after it (see corrections.cpp).
    struct LastPosting {
        bool armed = false;
        std::string journal; // the journal chooser's text
        std::int64_t record = 0;
        std::string text;    // the record as written
        std::string counter; // the posting counter's text
    } lastPosting;
};

// Who pressed an operator: the button, the program's own "+" (pressPlus),
// or a keypad key. They differ in how they divide and what they show.
enum class PressKind { Button, Program, Key };

void operatorPress(MainWindow& w, Operator op, PressKind kind = PressKind::Button);
void pressPlus(MainWindow& w);
void postEntry(MainWindow& w, std::int64_t recordNumber);

void digitPress(MainWindow& w, int digit);
void pointPress(MainWindow& w);

void equalsPress(MainWindow& w);
void keyEquals(MainWindow& w);
void percentPress(MainWindow& w);

// Del takes back the last posting only while nothing has happened since;
// this watches the window for anything that ends that.
void bindCorrections(MainWindow& w);

void clearEntry(MainWindow& w);
void clearAll(MainWindow& w, bool blankNotices);
void deleteLast(MainWindow& w);
void keyDeleteLast(MainWindow& w);
void sumBackIn(MainWindow& w);
void keySumBackIn(MainWindow& w);

} // namespace valkalk
