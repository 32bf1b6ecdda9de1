// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/tape_records.h"

#include "common/codepage.h"
#include "common/process.h"

#include <algorithm>
#include <new>

namespace valkalk {

TapeRecords::ReadBack TapeRecords::read(const Folder& folder, const std::string& name)
{
    ReadBack back;
    if (!usableJournalName(name)) {
        back.result = {File::Status::BadName, 0, 0};
        return back;
    }
    File f = File::openOrCreate(folder, name);
    back.length = f.isOpen() ? f.size() : -1;
    if (back.length < 0) {
        back.result = {f.status(), 0, 0};
        return back;
    }
    const RecordNumber count = recordsIn(back.length);
    if (count > maxRecords) {
        back.tooLong = true;
        back.result = {File::Status::TooLarge, count, 0};
        return back;
    }
    const long long bytes = count * recordLength;
    // The tape must not take the memory the rest of the machine needs.
    if (const std::int64_t free = availableMemory(); free >= 0 && bytes > free) {
        back.memoryFree = free;
        back.result = {File::Status::TooLarge, count, 0};
        return back;
    }
    std::unique_ptr<char[]> data;
    try {
        data = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(std::max<long long>(bytes, 1)));
    } catch (const std::bad_alloc&) {
        back.memoryFree = 0;
        back.result = {File::Status::TooLarge, count, 0};
        return back;
    }
    size_t got = 0;
    if (!f.readAt(0, data.get(), static_cast<size_t>(bytes), got)) {
        back.result = {f.status() == File::Status::Ok ? File::Status::Failed : f.status(), 0, 0};
        return back;
    }
    // A last record cut short (or a file cut since it was counted) ends in blanks.
    std::fill(data.get() + got, data.get() + bytes, ' ');
    back.result = {File::Status::Ok, count, 0, f.id()};
    back.records = std::shared_ptr<const TapeRecords>(new TapeRecords(std::move(data), count));
    return back;
}

std::string TapeRecords::line(std::int64_t index) const
{
    if (index < 0 || index >= count_) return {};
    return fromCp1252(std::string_view(bytes_.get() + index * recordLength, recordLength));
}

} // namespace valkalk
