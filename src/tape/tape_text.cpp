// SPDX-License-Identifier: GPL-3.0-or-later
// The tape as plain text: its lines as the tape holds them (UTF-8), a line
// feed after each.
#include "tape/tape_formats.h"

#include <algorithm>

namespace valkalk {

namespace {

class TextWriter final : public TapeFileWriter {
public:
    TextWriter(const TapeDocument& doc, ByteSink& sink) : doc_(doc), sink_(sink) {}
    bool step() override
    {
        std::string block;
        for (const std::int64_t end = std::min<std::int64_t>(doc_.lineCount, next_ + blockLines); next_ < end; ++next_)
            block.append(doc_.line(next_)).push_back('\n');
        if (!sink_.write(block)) failed_ = true;
        return next_ < doc_.lineCount;
    }
    std::int64_t linesDone() const override { return next_; }
    bool failed() const override { return failed_; }

private:
    static constexpr int blockLines = 1000;
    const TapeDocument& doc_;
    ByteSink& sink_;
    std::int64_t next_ = 0;
    bool failed_ = false;
};

} // namespace

std::unique_ptr<TapeFileWriter> textTapeWriter(const TapeDocument& doc, ByteSink& sink, const TapeWriterOptions&)
{
    return std::make_unique<TextWriter>(doc, sink);
}

} // namespace valkalk
