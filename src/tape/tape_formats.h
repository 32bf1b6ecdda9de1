// SPDX-License-Identifier: GPL-3.0-or-later
// The types a tape is saved as, one row each: the file name's ending, the
// save dialog's filter, the words the refusal of any other type names it
// with, and the writer of its file. The menu's refusal, the dialog and
// the save all read this table, in its order; a new type is a writer and
// a row.
#pragma once

#include "common/byte_sink.h"
#include "tape/tape_output.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace valkalk {

// A file of the tape, written a block of lines a step into a sink, so that
// a long tape can go behind a progress dialog that lets the user stop it.
class TapeFileWriter {
public:
    virtual ~TapeFileWriter() = default;
    virtual bool step() = 0; // false once every line is in
    virtual std::int64_t linesDone() const = 0;
    virtual bool failed() const { return false; } // a write went wrong: stop
    // Writes what is left and reads the whole back where the type allows:
    // false when the file is not whole.
    virtual bool finish() { return !failed(); }
};

struct TapeWriterOptions {
    std::int64_t rowsPerSheet; // a workbook's sheet, below its header
};

using MakeTapeWriter = std::unique_ptr<TapeFileWriter> (*)(const TapeDocument& doc, ByteSink& sink,
                                                           const TapeWriterOptions& options);

struct TapeFormat {
    const char* suffix; // lower case, without its dot
    const char* filter; // in the save dialog
    const char* named;  // in the refusal of a type the tape is never saved as
    // Nothing for pages, which only the view can lay out (PDF).
    MakeTapeWriter writer;
};

// In the order the save dialog offers them; the first is the one offered.
std::span<const TapeFormat> tapeFormats();
// The format of a file name's ending (any case); nothing when the tape is
// never saved as that.
const TapeFormat* tapeFormatFor(std::string_view suffix);
// "Strimmelen lagres bare som PDF (.pdf), … eller …": every format named.
std::string onlySavedAs();

// The rows' writers, for a row of the table each.
std::unique_ptr<TapeFileWriter> textTapeWriter(const TapeDocument& doc, ByteSink& sink, const TapeWriterOptions& options);
std::unique_ptr<TapeFileWriter> workbookTapeWriter(const TapeDocument& doc, ByteSink& sink, const TapeWriterOptions& options);
std::unique_ptr<TapeFileWriter> csvTapeWriter(const TapeDocument& doc, ByteSink& sink, const TapeWriterOptions& options);

} // namespace valkalk
