// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/journal_snapshot.h"

#include "common/codepage.h"

#include <algorithm>

namespace valkalk {

std::shared_ptr<JournalSnapshot> JournalSnapshot::take(const Folder& folder, const std::string& name,
                                                       JournalResult& result)
{
    File f = File::openOrCreate(folder, name);
    if (!f.isOpen()) {
        result = {f.status(), 0, 0};
        return nullptr;
    }
    const long long length = f.size();
    if (length < 0) {
        result = {f.status(), 0, 0};
        return nullptr;
    }
    const RecordNumber count = recordsIn(length);
    if (count > maxRecordNumber) {
        result = {File::Status::TooLarge, 0, 0};
        return nullptr;
    }
    result = {File::Status::Ok, count, 0};
    return std::shared_ptr<JournalSnapshot>(new JournalSnapshot(std::move(f), length, count));
}

JournalSnapshot::JournalSnapshot(File file, long long length, RecordNumber count)
    : file_(std::move(file)), id_(file_.id()), length_(std::min<long long>(length, count * recordLength)), count_(count)
{
}

const std::string& JournalSnapshot::page(std::int64_t index) const
{
    ++clock_;
    for (Page& p : pages_) {
        if (p.index == index) {
            p.used = clock_;
            return p.bytes;
        }
    }
    Page* slot;
    if (pages_.size() < cachedPages) {
        slot = &pages_.emplace_back();
    } else {
        slot = &*std::min_element(pages_.begin(), pages_.end(), [](const Page& a, const Page& b) { return a.used < b.used; });
    }
    const long long start = index * pageRecords * recordLength;
    const long long want = std::clamp<long long>(length_ - start, 0, pageRecords * recordLength);
    slot->index = index;
    slot->used = clock_;
    slot->bytes.assign(static_cast<size_t>(want), ' ');
    size_t got = 0;
    // A file cut short since (by someone else) reads as blanks where it ends.
    if (!file_.readAt(start, slot->bytes.data(), slot->bytes.size(), got)) got = 0;
    std::fill(slot->bytes.begin() + static_cast<std::ptrdiff_t>(got), slot->bytes.end(), ' ');
    return slot->bytes;
}

std::string JournalSnapshot::line(std::int64_t index) const
{
    if (index < 0 || index >= count_) return {};
    std::string record(recordLength, ' ');
    if (auto it = kept_.find(index + 1); it != kept_.end()) {
        std::copy(it->second.begin(), it->second.end(), record.begin());
    } else {
        const std::string& bytes = page(index / pageRecords);
        const size_t at = static_cast<size_t>(index % pageRecords) * recordLength;
        if (at < bytes.size()) std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), std::min<size_t>(recordLength, bytes.size() - at), record.begin());
    }
    return fromCp1252(record);
}

void JournalSnapshot::overwriting(const FileId& file, RecordNumber first, std::string_view old)
{
    if (!readsFrom(file)) return;
    for (size_t at = 0; at < old.size(); at += recordLength) {
        const RecordNumber record = first + static_cast<RecordNumber>(at / recordLength);
        const long long offset = (record - 1) * recordLength;
        if (record > count_ || offset >= length_) break;
        // Only what the snapshot shows: bytes past its end read as blanks.
        const size_t n = static_cast<size_t>(std::min<long long>({recordLength, static_cast<long long>(old.size() - at), length_ - offset}));
        kept_.emplace(record, std::string(old.substr(at, n))); // the first overwrite holds what was read
    }
}

bool JournalSnapshot::moveToPrivateCopy(const std::filesystem::path& folder,
                                        const std::function<bool(long long, long long)>& progress, File::Status& status)
{
    const long long total = length_;
    File copy = file_.privateCopy(folder, total, [&](long long done) { return !progress || progress(done, total); });
    if (!copy.isOpen()) {
        status = copy.status();
        return false;
    }
    file_ = std::move(copy);
    private_ = true;
    status = File::Status::Ok;
    return true;
}

} // namespace valkalk
