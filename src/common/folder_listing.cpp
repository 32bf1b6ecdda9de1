// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/folder_listing.h"

namespace valkalk {

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::uint64_t hashIgnoringCase(std::string_view s)
{
    std::uint64_t h = 14695981039346656037ull; // FNV-1a
    for (char c : s) {
        h ^= static_cast<unsigned char>(lower(c));
        h *= 1099511628211ull;
    }
    return h;
}

bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

} // namespace

bool FolderListing::current(const std::filesystem::path& folder) const { return stamp_ && stampOf(folder) == stamp_; }

void FolderListing::insert(std::uint32_t entry)
{
    const size_t mask = slots_.size() - 1;
    size_t at = hashIgnoringCase(std::string_view(names_.data() + starts_[entry])) & mask;
    while (slots_[at] != 0) at = (at + 1) & mask;
    slots_[at] = entry + 1;
}

void FolderListing::list(const std::filesystem::path& folder)
{
    stamp_.reset();
    names_.clear();
    starts_.clear();
    // The stamp before the pass: a change made during it shows at the next look.
    const std::optional<Stamp> stamp = stampOf(folder);
    if (!stamp || !readNames(folder)) return;
    const std::int64_t margin = 2'000'000'000, now = nowNs();
    racy_ = now - stamp->modified < margin || now - stamp->changed < margin;
    size_t capacity = 64;
    while (capacity < starts_.size() * 2 + 64) capacity *= 2;
    slots_.assign(capacity, 0);
    for (std::uint32_t i = 0; i < starts_.size(); ++i) insert(i);
    stamp_ = stamp;
}

std::optional<std::string> FolderListing::find(const std::filesystem::path& folder, std::string_view name)
{
    if (!current(folder)) list(folder);
    if (!stamp_) return std::nullopt;
    if (racy_) stamp_.reset(); // this look only (see the header)
    const size_t mask = slots_.size() - 1;
    std::optional<std::string_view> best;
    for (size_t at = hashIgnoringCase(name) & mask; slots_[at] != 0; at = (at + 1) & mask) {
        const std::string_view entry(names_.data() + starts_[slots_[at] - 1]);
        if (!sameIgnoringCase(entry, name)) continue;
        if (entry == name) return std::string(entry);
        // Directory order differs between file systems and runs; byte order does not.
        if (!best || entry < *best) best = entry;
    }
    if (!best) return std::nullopt;
    return std::string(*best);
}

void FolderListing::added(const std::filesystem::path& folder, std::string_view name)
{
    if (!stamp_) return;
    // Growing past half full would slow every look: list anew next time instead.
    if ((starts_.size() + 1) * 2 > slots_.size() || names_.size() + name.size() + 1 > UINT32_MAX) {
        stamp_.reset();
        return;
    }
    starts_.push_back(static_cast<std::uint32_t>(names_.size()));
    names_.append(name).push_back('\0');
    insert(static_cast<std::uint32_t>(starts_.size() - 1));
    stamp_ = stampOf(folder);
}

} // namespace valkalk
