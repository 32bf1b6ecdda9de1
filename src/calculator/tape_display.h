// SPDX-License-Identifier: GPL-3.0-or-later
// What the adding machine shows, and where: the paper tape, the seven
// display rows, the result row and the hidden entry buffer, the note that
// entries go on past row 7, and which of its own buttons may be pressed.
// The window implements it on its controls; the machine never sees one.
#pragma once

#include "calculator/operators.h"

#include <array>
#include <cstdint>
#include <string>

namespace valkalk {

// The rows the machine writes: the entry buffer (hidden), display rows 1
// to 7 and the result row.
enum class Row { Entry, D1, D2, D3, D4, D5, D6, D7, Result };

// Display row n (1..7).
constexpr Row displayRow(int n) { return static_cast<Row>(n); }

// The buttons whose state is the machine's own.
struct MachineKeys {
    std::array<bool, operators.size()> operatorButtons {}; // by button index
    bool sumBackIn = false;
    bool deleteLast = false;
    bool operator==(const MachineKeys&) const = default;
};

class TapeDisplay {
public:
    virtual ~TapeDisplay() = default;

    // The tape, shared with the journal's commands, which may have read a
    // journal onto it or stamped it since.
    virtual std::int64_t lineCount() const = 0;
    virtual std::string line(std::int64_t index) const = 0;
    // heard: what a listener is told of the new line, where that is not
    // the line itself (the entry it shows, as typed); empty for the line.
    virtual void addLine(std::string line, std::string heard = {}) = 0;
    virtual void removeLine(std::int64_t index) = 0;
    virtual void clearLines() = 0;
    virtual std::int64_t selectedLine() const = 0; // -1 for none
    virtual void selectLine(std::int64_t index) = 0;

    virtual void showRow(Row row, const std::string& text) = 0;
    virtual void showOverflowNote(bool shown) = 0;
    virtual void showKeys(const MachineKeys& keys) = 0;
    // Moves the focus to an operator's button; passed over while the
    // window is not on screen.
    virtual void focusOperator(Operator op) = 0;
    // A digit blanks the notice lines and greys them.
    virtual void clearNotices() = 0;
    // Says to a listener what the tape does not show (a line taken off).
    virtual void announce(const std::string& text) { (void)text; }
};

} // namespace valkalk
