// SPDX-License-Identifier: GPL-3.0-or-later
// The tape as a web page: the rows of tape_rows in one HTML table.
#include "tape/tape_formats.h"
#include "tape/tape_rows.h"

#include <algorithm>

namespace valkalk {

namespace {

// Works byte by byte, which leaves UTF-8 whole, since the bytes of its longer characters never
// equal these three signs: "a<b&c" becomes "a&lt;b&amp;c". Quotes pass unchanged, so the result
// belongs between tags, not inside an attribute.
std::string escaped(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        default: out += c;
        }
    }
    return out;
}

// Holds the document and the sink by reference, so both must outlive the writer.
class HtmlWriter final : public TapeFileWriter {
public:
    HtmlWriter(const TapeDocument& doc, ByteSink& sink) : doc_(doc), sink_(sink), rows_(doc.lineCount, doc.line) {}
    bool step() override
    {
        std::string block;
        if (!begun_) {
            block = "<!DOCTYPE html>\n<html lang=\"nb\"><meta charset=\"utf-8\"><title>" + escaped(doc_.title) +
                    "</title>\n<table>\n<tr>";
            for (const char* c : tapeColumns) block += "<th>" + escaped(c) + "</th>";
            block += "</tr>\n";
            begun_ = true;
        }
        TapeRow row;
        // The limit is set once per step, before rows_ moves on: 2500 lines give limits of 1000,
        // 2000 and 2500.
        for (const std::int64_t end = std::min<std::int64_t>(doc_.lineCount, rows_.linesRead() + 1000);
             rows_.linesRead() < end && rows_.next(row);)
            block += "<tr><td>" + std::to_string(row.line) + "</td><td>" + kindName(row.kind) + "</td><td>" +
                     escaped(row.operation) + "</td><td>" + (row.amount ? amountText(*row.amount) : "") + "</td><td>" +
                     escaped(row.text) + "</td></tr>\n";
        // The end goes out with the last rows. An empty tape gets its head and its end in the
        // first step, which then returns false; a step after that would write the end again.
        if (rows_.linesRead() >= doc_.lineCount) block += "</table>\n</html>\n";
        // A failed write does not change what step returns, so the caller has to ask failed() as
        // well.
        if (!sink_.write(block)) failed_ = true;
        return rows_.linesRead() < doc_.lineCount;
    }
    std::int64_t linesDone() const override { return rows_.linesRead(); }
    bool failed() const override { return failed_; }

private:
    const TapeDocument& doc_;
    ByteSink& sink_;
    TapeRows rows_;
    bool begun_ = false, failed_ = false;
};

} // namespace

std::unique_ptr<TapeFileWriter> htmlTapeWriter(const TapeDocument& doc, ByteSink& sink, const TapeWriterOptions&)
{
    return std::make_unique<HtmlWriter>(doc, sink);
}

} // namespace valkalk
