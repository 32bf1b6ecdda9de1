// SPDX-License-Identifier: GPL-3.0-or-later
// The selected journal as the adding machine sees it: it posts records,
// blanks the one Del takes back, counts, and reads and sets the posting
// counter. The window implements it with the journal's commands, which
// tell the user in Norwegian when a file step fails; the machine only
// hears whether it worked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace valkalk {

// What became of a posting or a count.
struct Posted {
    bool ok = false;
    std::int64_t first = 0; // the record a posting began at
    std::int64_t count = 0; // the records the journal holds afterwards
    // Another program held the journal: nothing was written, and the same
    // posting may be made again once it lets go.
    bool lockedOut = false;
};

class JournalSink {
public:
    virtual ~JournalSink() = default;

    // Writes texts as records from first on (0 appends), on to the disk.
    virtual Posted post(std::int64_t first, const std::vector<std::string>& texts) = 0;
    // Blanks record of journal while it still holds text, as posted; false
    // (the user told why) when it could not or was no longer the posting's.
    virtual bool blank(const std::string& journal, std::int64_t record, const std::string& text) = 0;
    // The selected journal's record count, counted anew.
    virtual Posted count() = 0;

    // How many writes another program's lock has kept out so far: a press
    // whose write it kept out is undone whole, to be made again.
    virtual std::uint64_t lockouts() const = 0;

    virtual std::string name() const = 0;        // the selected journal
    virtual std::string counterText() const = 0; // as it stands, typed or not
    virtual std::int64_t counter() const = 0;    // its number, 0 for none
    virtual std::int64_t nextRecord() const = 0; // where a posting goes: 0 appends
    virtual void showCounter(std::int64_t record) = 0;
};

} // namespace valkalk
