// SPDX-License-Identifier: GPL-3.0-or-later
// Paper for the tape: the core hands a tape over as a document (its
// heading, its lines, the words on each page) and the world behind this
// interface prints it or saves it where the user says. The Qt view
// supplies the real one (print dialog, save dialog, progress); tests
// supply one that records what it was given.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace valkalk {

// A tape as it goes onto paper. Its lines are read one at a time while
// the work runs, so a long tape is never copied whole.
struct TapeDocument {
    std::string title;   // the print job's and the PDF's title
    std::string journal; // the journal's name: a workbook's title and sheet
    // Atop every page; asked for as the pages are laid out, so that a print
    // carries the time it was printed, not the time its dialog opened.
    std::function<std::vector<std::string>()> heading;
    std::string fileStem; // the name a save offers, without its type
    std::int64_t lineCount = 0;
    std::function<std::string(std::int64_t)> line; // line i from 0, as the tape holds it
    std::function<std::string(int)> pageLabel;     // the number at the foot of page n from 1
};

enum class TapeOutcome {
    Done,
    Cancelled,  // the user said no in a dialog or stopped the work
    NotOpened,  // the file could not be made where the user chose
    NotWritten, // the file could not be written to its end (a full disk)
    NotPrinted, // the printer would not take the job
    NoSuchType, // a file name whose type the tape is never saved as
};

struct TapeResult {
    TapeOutcome outcome = TapeOutcome::Cancelled;
    std::string where; // the file chosen, as the user sees its name
    // Why a file was not made or not written, as far as it is known: the
    // system's error number (ENOSPC ...; 0 when not known), another user's
    // link that was refused, or the new file taken away or swapped for
    // something else while it was being written.
    int error = 0;
    std::string refusedLink {};
    bool newFileTaken = false;
};

class TapeOutput {
public:
    virtual ~TapeOutput() = default;
    // Each asks the user (print dialog, save dialog), does the work and
    // returns when it is done or given up. A save that fails leaves no
    // file under the chosen name, and an existing one as it was.
    virtual TapeResult print(const TapeDocument& doc) = 0;
    virtual TapeResult save(const TapeDocument& doc) = 0;
};

} // namespace valkalk
