// SPDX-License-Identifier: GPL-3.0-or-later
#include "tape/tape_csv.h"

#include "tape/tape_formats.h"

#include <algorithm>
#include <cstdint>

namespace valkalk {

namespace {

constexpr std::string_view wordJoiner = "\xE2\x81\xA0"; // U+2060

// The code point at s[i] and how many bytes it takes; a byte that starts
// no UTF-8 sequence stands for itself.
char32_t codePointAt(std::string_view s, size_t i, size_t& length)
{
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char lead = b(0);
    length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (i + length > s.size()) length = 1;
    if (length == 1) return lead;
    char32_t c = lead & (0x3F >> (length - 1));
    for (size_t k = 1; k < length; ++k) c = (c << 6) | (b(k) & 0x3F);
    return c;
}

bool isBlank(char32_t c)
{
    return c == U' ' || c == U'\u00A0' || (c >= U'\u2000' && c <= U'\u200A') || c == U'\u202F' || c == U'\u205F' ||
           c == U'\u3000';
}

bool startsAFormula(char32_t c)
{
    constexpr char32_t starters[] = {
        U'=',      U'+',      U'-',      U'@',      U'|',      U'%',      U'\t',     U'\r',
        U'\n',     U'\uFF1D', U'\uFF0B', U'\uFF0D', U'\uFF20', U'\uFF5C', U'\uFF05', // full-width
        U'\uFE66', U'\uFE62', U'\uFE63', U'\uFE6B', U'\uFE6A',                       // small
        U'\u2212',                                                                   // the minus sign
    };
    return std::find(std::begin(starters), std::end(starters), c) != std::end(starters);
}

// Whether the line from s[i] on begins, after its blanks, as a formula.
bool lineStartsAFormula(std::string_view s, size_t i)
{
    for (size_t length = 1; i < s.size(); i += length) {
        const char32_t c = codePointAt(s, i, length);
        if (!isBlank(c)) return startsAFormula(c);
    }
    return false;
}

std::string quoted(std::string_view text)
{
    std::string field = "\"";
    for (char c : text) {
        if (c == '"') field += '"';
        field += c;
    }
    return field + '"';
}

// The rows into the file, a block a step: the head before the first.
class CsvWriter final : public TapeFileWriter {
public:
    CsvWriter(const TapeDocument& doc, ByteSink& sink) : doc_(doc), sink_(sink), rows_(doc.lineCount, doc.line) {}
    bool step() override
    {
        std::string block = begun_ ? std::string() : tapeCsvHead();
        begun_ = true;
        TapeRow row;
        for (const std::int64_t end = std::min<std::int64_t>(doc_.lineCount, rows_.linesRead() + blockLines);
             rows_.linesRead() < end && rows_.next(row);)
            block += tapeCsvRow(row);
        if (!sink_.write(block)) failed_ = true;
        return rows_.linesRead() < doc_.lineCount;
    }
    std::int64_t linesDone() const override { return rows_.linesRead(); }
    bool failed() const override { return failed_; }

private:
    static constexpr int blockLines = 1000;
    const TapeDocument& doc_;
    ByteSink& sink_;
    TapeRows rows_;
    bool begun_ = false, failed_ = false;
};

} // namespace

std::unique_ptr<TapeFileWriter> csvTapeWriter(const TapeDocument& doc, ByteSink& sink, const TapeWriterOptions&)
{
    return std::make_unique<CsvWriter>(doc, sink);
}

std::string formulaSafe(std::string_view text)
{
    // An operator alone is no formula: a spreadsheet reads it as the text
    // it is, and a formula over the column ("+" in SUMIF) finds it.
    if (text == "+" || text == "-" || text == "%" || text == "=") return std::string(text);
    const bool breaks = text.find_first_of("\r\n") != std::string_view::npos;
    std::string safe;
    safe.reserve(text.size() + wordJoiner.size());
    if (breaks || lineStartsAFormula(text, 0)) safe += wordJoiner;
    for (size_t i = 0; i < text.size(); ++i) {
        safe += text[i];
        // A line of its own, in a spreadsheet that splits the field there.
        if ((text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) &&
            lineStartsAFormula(text, i + 1))
            safe += wordJoiner;
    }
    return safe;
}

std::string tapeCsvHead()
{
    std::string head = "\xEF\xBB\xBF";
    // By place, not by address: a program that links the core may hold a
    // copy of the names of its own, with literals at other addresses.
    for (size_t c = 0; c < tapeColumns.size(); ++c)
        head.append(tapeColumns[c]).append(c + 1 == tapeColumns.size() ? "\r\n" : ";");
    return head;
}

std::string tapeCsvRow(const TapeRow& row)
{
    auto textCell = [](std::string_view text) { return text.empty() ? std::string() : quoted(formulaSafe(text)); };
    return std::to_string(row.line) + ';' + textCell(kindName(row.kind)) + ';' + textCell(row.operation) + ';' +
           (row.amount ? amountText(*row.amount) : std::string()) + ';' + textCell(row.text) + "\r\n";
}

} // namespace valkalk
