// SPDX-License-Identifier: GPL-3.0-or-later
// The tape as a paper tape: a context menu on the tape copies the line
// under the mouse or the whole tape, prints it or saves it (PDF, plain
// text, or a spreadsheet: a workbook or a CSV); one on the result row and
// on each display row copies its text as shown. None of it is a command of the calculator or the journal: it
// reads the tape and the rows, never writes a journal or the focus, and
// writes no control but the lower notice line, which says where a saved
// or printed-to-file tape went; it warns only when printing or saving fails.
#pragma once

#include "common/services.h"
#include "forms/form.h"
#include "tape/tape_output.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace valkalk {

class NoticeLines;

inline constexpr const char* copyLineCaption = "Kopier linje";
inline constexpr const char* copyTapeCaption = "Kopier strimmelen";
inline constexpr const char* printTapeCaption = "Skriv ut strimmelen …";
inline constexpr const char* saveTapeCaption = "Lagre strimmelen som …";
inline constexpr const char* copyRowCaption = "Kopier";
// On the lower notice line after a save or a print to a file, before its path.
inline constexpr const char* savedNotice = "Strimmelen er lagret i ";

// The most "Kopier strimmelen" puts on the clipboard; a longer tape is
// refused with a warning rather than held whole in memory (it can still be
// saved as text, which goes a block at a time).
inline constexpr std::size_t maxCopiedBytes = 64u << 20;

class TapeMenu {
public:
    // The tape, and the rows ("T1".."T7", the result) that offer "Kopier".
    TapeMenu(Control* tape, std::vector<Control*> rows, std::function<std::string()> journalName, Clock& clock,
             MessageBoxes& boxes, NoticeLines& notices);

    // Set by whoever shows the window; without them the menu copies,
    // prints and saves nothing.
    Clipboard* clipboard = nullptr;
    TapeOutput* output = nullptr;

    // The tape with its heading (the journal's name, the clock's date and
    // time when the heading is asked for) as it stands now.
    TapeDocument document() const;

    void copyLine(std::int64_t line);
    // Every line, each ended by a line feed, as a saved text file holds them.
    void copyTape(std::size_t maxBytes = maxCopiedBytes);
    void print();
    void save();

    void bind();

private:
    void copyText(const std::string& text);
    void sayWhereItWent(const TapeResult& r);

    Control* tape_;
    std::vector<Control*> rows_;
    std::function<std::string()> journalName_;
    Clock& clock_;
    MessageBoxes& boxes_;
    NoticeLines& notices_;
};

} // namespace valkalk
