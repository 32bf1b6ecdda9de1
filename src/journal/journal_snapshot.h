// SPDX-License-Identifier: GPL-3.0-or-later
// The records of one journal as "lese alle" found them: the tape's lines
// after a read-back. Nothing is read until the tape shows it, and then a
// page at a time, with a few pages kept; so a journal of any length costs
// the same memory and reads back at once.
//
// The tape must go on showing what was read, whatever happens to the file
// afterwards. The snapshot therefore keeps the journal open for reading
// while the tape shows it (a name may come to mean another file, a file
// may be deleted), hears of every record the program overwrites and keeps
// its old text, and before the journal is emptied ("Slette") moves to a
// private copy that only it can reach.
#pragma once

#include "common/file_io.h"
#include "forms/list_lines.h"
#include "journal/journal.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace valkalk {

class JournalSnapshot : public LineSource {
public:
    // The journal's records now; null (result says why) when it cannot be
    // read. A missing journal is created empty.
    static std::shared_ptr<JournalSnapshot> take(const Folder& folder, const std::string& name, JournalResult& result);

    std::int64_t count() const override { return count_; }
    std::string line(std::int64_t index) const override;

    // Whether the lines still come from that file (and not a private copy).
    bool readsFrom(const FileId& file) const { return !private_ && file == id_; }

    // The records of file from first on are about to be overwritten; old
    // is what they hold now.
    void overwriting(const FileId& file, RecordNumber first, std::string_view old);

    // The journal is about to be emptied: what the snapshot shows moves to
    // a private copy in folder. progress hears the bytes done of total and
    // may stop the copy. False (status says why) when the copy could not
    // be made; the snapshot reads the journal as before then.
    bool moveToPrivateCopy(const std::filesystem::path& folder,
                           const std::function<bool(long long done, long long total)>& progress, File::Status& status);

private:
    JournalSnapshot(File file, long long length, RecordNumber count);
    const std::string& page(std::int64_t index) const;

    static constexpr std::int64_t pageRecords = 4096; // 80 KB
    static constexpr size_t cachedPages = 8;

    struct Page {
        std::int64_t index = -1;
        std::string bytes;
        std::uint64_t used = 0;
    };

    mutable File file_;
    FileId id_;
    long long length_;   // bytes that were records when read; the rest reads as blanks
    RecordNumber count_;
    bool private_ = false; // moved to a private copy: the journal no longer matters
    mutable std::vector<Page> pages_;
    mutable std::uint64_t clock_ = 0;
    std::map<RecordNumber, std::string> kept_; // old text of records overwritten since
};

} // namespace valkalk
