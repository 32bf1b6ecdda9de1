// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of a list box or a combo box's list. Short lists are plain
// strings; a long one (the tape after "lese alle" of a journal of millions
// of records) comes from a source that keeps them compactly and makes a
// line's text only when it is asked for, so a list costs no object per
// line. Lines appended afterwards, and lines taken off, work the same
// either way.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace valkalk {

// Lines made when asked for; count and lines never change while a list
// shows them.
class LineSource {
public:
    virtual ~LineSource() = default;
    virtual std::int64_t count() const = 0;
    virtual std::string line(std::int64_t index) const = 0;
};

class ListLines {
public:
    ListLines() = default;
    ListLines(std::vector<std::string> lines) : tail_(std::move(lines)) {}

    std::int64_t count() const;
    // Line index (from 0); "" outside the list.
    std::string line(std::int64_t index) const;
    bool empty() const { return count() == 0; }

    void append(std::string line) { tail_.push_back(std::move(line)); }
    void remove(std::int64_t index);
    void reset(std::vector<std::string> lines = {});
    // The source's lines, then whatever is appended.
    void reset(std::shared_ptr<const LineSource> source);

    const LineSource* source() const { return source_.get(); }
    // Every line as a string: for short lists only.
    std::vector<std::string> all() const;

private:
    std::int64_t fromSource() const;
    std::int64_t sourceRow(std::int64_t index) const;

    std::shared_ptr<const LineSource> source_;
    std::vector<std::int64_t> removed_; // source rows taken off, ascending: a handful at most
    std::vector<std::string> tail_;     // lines appended after the source's
};

} // namespace valkalk
