// SPDX-License-Identifier: GPL-3.0-or-later
// The records of one journal as "lese alle" read them: the tape's lines
// after a read-back. They are read whole and at once, and the file is
// closed again before the command returns, so nothing another program does
// to the journal afterwards, nor "Slette", changes what the tape shows.
// The bytes are kept as the file holds them, twenty to a line, and a line's
// text is made only when it is shown: memory is the journal's size.
#pragma once

#include "common/file_io.h"
#include "forms/list_lines.h"
#include "journal/journal.h"

#include <cstdint>
#include <memory>
#include <string>

namespace valkalk {

class TapeRecords : public LineSource {
public:
    // The most a tape holds read back: 335 MB of records.
    static constexpr RecordNumber maxRecords = RecordNumber(1) << 24;

    struct ReadBack {
        std::shared_ptr<const TapeRecords> records; // null when not read (result says why)
        JournalResult result;
        long long length = 0;         // the journal's length in bytes
        std::int64_t memoryFree = -1; // what there was, when the records did not fit in memory
        bool tooLong = false;         // more records than a tape holds
    };

    // The journal's records now. A missing journal is created empty.
    static ReadBack read(const Folder& folder, const std::string& name);

    std::int64_t count() const override { return count_; }
    std::string line(std::int64_t index) const override;

private:
    TapeRecords(std::unique_ptr<char[]> bytes, RecordNumber count) : bytes_(std::move(bytes)), count_(count) {}
    std::unique_ptr<char[]> bytes_;
    RecordNumber count_;
};

} // namespace valkalk
