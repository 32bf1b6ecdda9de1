// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/list_lines.h"

#include <algorithm>

namespace valkalk {

// Presents two stores as one list: the source's rows less those in removed_, then tail_. Callers'
// indexes count only lines that show, so line and remove first settle which store an index falls
// in, and sourceRow translates it for the source. Without a source the first part counts 0 and
// everything lives in tail_.
std::int64_t ListLines::fromSource() const { return source_ ? source_->count() - static_cast<std::int64_t>(removed_.size()) : 0; }

std::int64_t ListLines::count() const { return fromSource() + static_cast<std::int64_t>(tail_.size()); }

// The source row that shows as line index: the removed rows before it
// push it further down.
std::int64_t ListLines::sourceRow(std::int64_t index) const
{
    // With rows 2 and 5 removed, index 4 steps past 2 to 5, then past 5 to 6. The early break
    // relies on removed_ being ascending.
    std::int64_t row = index;
    for (std::int64_t gone : removed_) {
        if (gone > row) break;
        ++row;
    }
    return row;
}

std::string ListLines::line(std::int64_t index) const
{
    if (index < 0) return {};
    const std::int64_t shown = fromSource();
    if (index < shown) return source_->line(sourceRow(index));
    const std::int64_t t = index - shown;
    return t < static_cast<std::int64_t>(tail_.size()) ? tail_[static_cast<size_t>(t)] : std::string();
}

void ListLines::remove(std::int64_t index)
{
    if (index < 0) return;
    const std::int64_t shown = fromSource();
    if (index < shown) {
        const std::int64_t row = sourceRow(index);
        // The source itself is untouched; inserting at the sorted place keeps the order sourceRow
        // needs.
        removed_.insert(std::upper_bound(removed_.begin(), removed_.end(), row), row);
        return;
    }
    const std::int64_t t = index - shown;
    if (t < static_cast<std::int64_t>(tail_.size())) tail_.erase(tail_.begin() + static_cast<std::ptrdiff_t>(t));
}

void ListLines::reset(std::vector<std::string> lines)
{
    source_.reset();
    removed_.clear();
    tail_ = std::move(lines);
}

void ListLines::reset(std::shared_ptr<const LineSource> source)
{
    source_ = std::move(source);
    removed_.clear();
    tail_.clear();
}

std::vector<std::string> ListLines::all() const
{
    std::vector<std::string> out;
    const std::int64_t n = count();
    out.reserve(static_cast<size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) out.push_back(line(i));
    return out;
}

} // namespace valkalk
