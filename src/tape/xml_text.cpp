// SPDX-License-Identifier: GPL-3.0-or-later
#include "tape/xml_text.h"

namespace valkalk {

namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD"; // U+FFFD

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// "_x", hex digits, "_": what a reader may take for an escape (Calc
// takes fewer digits than four, too).
bool looksEscaped(std::string_view text, size_t at)
{
    if (text.size() - at < 4 || text[at + 1] != 'x') return false;
    size_t i = at + 2;
    while (i < text.size() && isHex(text[i])) ++i;
    return i > at + 2 && i < text.size() && text[i] == '_';
}

void appendEscape(std::string& out, unsigned code)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    out += "_x";
    for (int shift = 12; shift >= 0; shift -= 4) out += hex[(code >> shift) & 0xF];
    out += '_';
}

// The length of a well-formed UTF-8 sequence at text[at] (2 to 4), with
// its code point; 0 when the bytes there are no character.
size_t sequenceAt(std::string_view text, size_t at, char32_t& c)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned lead = byte(0);
    const size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                         : 0;
    if (length == 0 || text.size() - at < length) return 0;
    c = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (byte(i) & 0x3F);
    }
    // Overlong forms, surrogates and what lies past U+10FFFF are none.
    if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return length;
}

} // namespace

void appendXml(std::string& out, std::string_view text, XmlText kind)
{
    const bool cell = kind == XmlText::Cell;
    size_t plainFrom = 0; // a run of bytes that go as they are
    auto flush = [&](size_t upTo) { out.append(text.substr(plainFrom, upTo - plainFrom)); };
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b >= 0x20 && b < 0x80 && b != '&' && b != '<' && b != '>' && b != '"' && b != '_') {
            ++i;
            continue;
        }
        if (b == '_' && !(cell && looksEscaped(text, i))) {
            ++i;
            continue;
        }
        if (b >= 0x80) {
            char32_t c = 0;
            const size_t length = sequenceAt(text, i, c);
            if (length > 0 && c != 0xFFFE && c != 0xFFFF) {
                i += length;
                continue;
            }
            flush(i);
            if (length > 0 && cell)
                appendEscape(out, static_cast<unsigned>(c));
            else
                out += replacement;
            i += length > 0 ? length : 1;
            plainFrom = i;
            continue;
        }
        flush(i);
        switch (b) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += cell ? "\"" : "&quot;"; break;
        case '_': out += "_x005F_"; break;
        case '\t':
        case '\n': out += static_cast<char>(b); break;
        default:
            // A carriage return would reach a reader as a line feed.
            if (cell)
                appendEscape(out, b);
            else
                out += replacement;
        }
        ++i;
        plainFrom = i;
    }
    flush(text.size());
}

bool needsSpacePreserved(std::string_view text)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    return !text.empty() && (blank(text.front()) || blank(text.back()));
}

} // namespace valkalk
