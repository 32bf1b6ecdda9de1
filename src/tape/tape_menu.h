// SPDX-License-Identifier: GPL-3.0-or-later
// The tape as a paper tape: a context menu on the tape copies the line
// under the mouse or the whole tape, prints it or saves it (PDF or plain
// text); one on the result row and on each display row copies its text as
// shown. None of it is a command of the calculator or the journal: it
// reads the tape and the rows, never writes a control, a journal or the
// focus, and speaks only when printing or saving fails.
#pragma once

#include "tape/tape_output.h"

#include <string>

namespace valkalk {

struct MainWindow;

inline constexpr const char* copyLineCaption = "Kopier linje";
inline constexpr const char* copyTapeCaption = "Kopier strimmelen";
inline constexpr const char* printTapeCaption = "Skriv ut strimmelen …";
inline constexpr const char* saveTapeCaption = "Lagre strimmelen som …";
inline constexpr const char* copyRowCaption = "Kopier";

// The tape with its heading (the journal's name, the clock's date and
// time) as it stands now.
TapeDocument tapeDocument(MainWindow& w);
// Every line of the tape, each ended by a line feed: the clipboard's text
// and a saved text file alike.
std::string tapeText(MainWindow& w);

void copyTapeLine(MainWindow& w, int line);
void copyTape(MainWindow& w);
void printTape(MainWindow& w);
void saveTape(MainWindow& w);

void bindTapeMenu(MainWindow& w);

} // namespace valkalk
