// SPDX-License-Identifier: GPL-3.0-or-later
#include "tape/tape_xlsx.h"

#include "tape/tape_formats.h"
#include "tape/xml_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace valkalk {

namespace {

// Turns tape rows into an .xlsx workbook, a zip of XML parts, without holding the sheets' XML
// uncompressed. WorkbookWriter reads rows from TapeRows a block at a time and gives them to
// TapeWorkbook, which writes each row into the compressed body of the sheet under way and notes
// the widest cells and the number formats met. A full sheet, or the end of the tape, closes the
// body, puts a head with the column widths before it and adds both to the zip as one part. The
// parts that depend on totals, such as the sheet list and the styles, come last, in finish, which
// succeeds at most once; a failure on the way sticks.
enum Column { LineColumn, KindColumn, OperationColumn, AmountColumn, TextColumn };
// Indexed by Column, whose order must stay that of tapeColumns: the header is written by position
// in that array, the rows by these letters.
constexpr char columnLetters[] = "ABCDE";
constexpr int firstFormatStyle = 2; // 0 is the default, 1 the header's bold

constexpr std::string_view xmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view mainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view relNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view packageRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";

// Characters as a spreadsheet counts them in a name: UTF-16 units.
size_t unitsOf(char32_t c) { return c >= 0x10000 ? 2 : 1; }

// The code points of UTF-8 text; a stray byte stands for itself.
std::u32string codePoints(std::string_view s)
{
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const auto lead = static_cast<unsigned char>(s[i]);
        // A byte from 0x80 to 0xBF cannot begin a sequence, so it gets length 1 and stands for
        // itself.
        size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // A sequence cut off by the end of the text: its lead byte is taken alone, so that the
        // loop below never reads past the end.
        if (i + length > s.size()) length = 1;
        // The mask keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for
        // four. "ø" is C3 B8: 0x03 shifted by six, with 0x38 added, gives U+00F8.
        char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out += c;
        i += length;
    }
    return out;
}

// The way back from codePoints: U+00F8 gives C3 B8 again. Four bytes are the most it writes, which
// is enough because sheetNameFor has replaced anything above U+10FFFF beforehand.
std::string utf8(const std::u32string& text)
{
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// How wide a number shows in its format, in characters: "-1,234.50".
double shownWidth(double value, const std::string& format)
{
    // The exponent form has a fixed length, so the format's own length, 20 characters, serves as
    // the width.
    if (format.find('E') != std::string::npos) return static_cast<double>(format.size());
    const size_t point = format.find('.');
    const double decimals = point == std::string::npos ? 0 : static_cast<double>(format.size() - point - 1);
    const double magnitude = std::fabs(value);
    // Values below 10 are set to one digit without the logarithm, which for 0 would be minus
    // infinity.
    const double whole = magnitude < 10 ? 1 : std::floor(std::log10(magnitude)) + 1;
    // Sign, whole digits, a separator for each further three digits, then the point and decimals.
    // -1234.5 in "#,##0.00" gives 1 + 4 + 1 + 3 = 9, the length of "-1,234.50".
    return (value < 0 ? 1 : 0) + whole + std::floor((whole - 1) / 3) + (decimals > 0 ? decimals + 1 : 0);
}

// Characters, not bytes: every byte but a UTF-8 sequence's continuation.
double shownWidth(std::string_view text)
{
    return static_cast<double>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A column's width as a sheet holds it: characters of the default font's
// digit (7 pixels) and its 5 pixels of margin, in 256ths, at most a
// column's widest.
std::string widthText(double characters)
{
    // 255 is the widest column Excel accepts.
    characters = std::clamp(characters, 1.0, 255.0);
    // Rounded to whole pixels before the margin is added: 11 characters make 77 + 5 = 82 pixels,
    // and the next line turns them into 2998/256 = 11.7109375.
    const double pixels = std::floor(characters * 7 + 0.5) + 5;
    const double width = std::floor(pixels / 7 * 256) / 256;
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, width);
    return ec == std::errc() ? std::string(buffer, end) : "8.43";
}

// Uses to_chars because it writes a decimal point whatever the locale, as XML needs. Pass finite
// values only: "inf" or "nan" is no number in a cell, and add writes those as text instead.
void appendNumber(std::string& out, double value)
{
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value); // the shortest that reads back the same
    out.append(buffer, ec == std::errc() ? end : buffer);
}

void appendNumber(std::string& out, std::int64_t value)
{
    char buffer[24];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, ec == std::errc() ? end : buffer);
}

// The path inside the zip, also named in the content types. The workbook's relationships spell the
// same path relative to xl/, so the two must change together.
std::string sheetPart(size_t sheet) { return "xl/worksheets/sheet" + std::to_string(sheet) + ".xml"; }

} // namespace

std::string sheetNameFor(std::string_view journal, int part)
{
    // Works on code points, not bytes, so that replacing or cutting never splits a character.
    std::u32string name = codePoints(journal);
    for (char32_t& c : name)
        if (c < 0x20 || std::u32string_view(U"[]:*?/\\").find(c) != std::u32string_view::npos || (c >= 0xD800 && c <= 0xDFFF) ||
            c == 0xFFFE || c == 0xFFFF || c > 0x10FFFF) // no character in XML
            c = U'_';
    // Excel wants no apostrophe at either end, and keeps "History" for itself.
    if (!name.empty() && name.front() == U'\'') name.front() = U'_';
    if (!name.empty() && name.back() == U'\'') name.back() = U'_';
    if (name.empty()) name = U"Strimmel";
    // Lowered for the comparison only, and only in A to Z: "HISTORY" is caught too and becomes
    // "HISTORY_", its case kept.
    std::u32string lower = name;
    for (char32_t& c : lower) c = c >= U'A' && c <= U'Z' ? c + 32 : c;
    if (lower == U"history") name += U'_';
    // Sheet 1 bears the plain name; from sheet 2 on the number follows, as in " (2)".
    const std::u32string suffix = part > 1 ? U" (" + codePoints(std::to_string(part)) + U")" : U"";
    // Excel allows 31 units in a sheet name. The suffix is counted first, so the cut falls on the
    // journal's name: " (2)" leaves it 27. A character of two units is kept or dropped whole.
    size_t units = suffix.size(), keep = 0;
    while (keep < name.size() && units + unitsOf(name[keep]) <= 31) units += unitsOf(name[keep++]);
    name.resize(keep);
    if (!name.empty() && name.back() == U'\'') name.back() = U'_'; // cut just after one
    return utf8(name + suffix);
}

TapeWorkbook::TapeWorkbook(ByteSink& sink, std::string journal, Options options)
    : sink_(sink), zip_(sink, options.created, options.zip64From), journal_(std::move(journal)), options_(options)
{
    // A limit of zero or less becomes 1, so a fresh sheet has room for at least one row, which add
    // relies on.
    options_.rowsPerSheet = std::clamp<std::int64_t>(options_.rowsPerSheet, 1, maxRowsPerSheet);
    // Started at once, so a tape without rows still gives a sheet with its header, and finish has
    // a body to close.
    startSheet();
}

TapeWorkbook::~TapeWorkbook() = default;

// Gives a format its cell style, numbered in order of first use: the first format seen is style 2,
// the next 3. finish writes the styles in the order of formats_, so entries must never be removed
// or reordered once a cell refers to them.
int TapeWorkbook::styleOf(const std::string& format)
{
    // Rows in a run often share a format, and this spares them the search. Styles given out start
    // at 2, so 0 can only mean that there is none yet.
    if (format == lastFormat_ && lastStyle_ > 0) return lastStyle_;
    lastFormat_ = format;
    auto at = std::find(formats_.begin(), formats_.end(), format);
    // insert gives a new iterator, since growing the vector makes the old one invalid.
    if (at == formats_.end()) at = formats_.insert(formats_.end(), format);
    return lastStyle_ = firstFormatStyle + static_cast<int>(at - formats_.begin());
}

void TapeWorkbook::startSheet()
{
    rows_ = 0;
    // One entry for each sheet: the list's size is the number of the sheet under way, and its last
    // entry that sheet's row count.
    rowsBySheet_.push_back(1); // the header
    body_ = std::make_unique<DeflatedPiece>();
    std::string& xml = body_->pending();
    xml += "<row r=\"1\">";
    for (size_t c = 0; c < tapeColumns.size(); ++c) {
        xml += "<c r=\"";
        xml += columnLetters[c];
        xml += "1\" s=\"1\" t=\"inlineStr\"><is><t>"; // the header's bold style
        appendXml(xml, tapeColumns[c], XmlText::Cell);
        xml += "</t></is></c>";
        // Assigned, not maximized, so a new sheet starts from its header and takes no widths from
        // the sheet before.
        widths_[c] = shownWidth(tapeColumns[c]) + 1; // bold
    }
    xml += "</row>";
}

// Writes one text cell of the current row. rowRef_ must already hold the row's number: KindColumn
// with "12" becomes B12.
void TapeWorkbook::appendText(int column, const std::string& text)
{
    // No cell at all for empty text. Later cells keep their place, because each carries its own
    // reference.
    if (text.empty()) return;
    std::string& xml = body_->pending();
    xml += "<c r=\"";
    xml += columnLetters[column];
    xml += rowRef_;
    // Without the attribute a reader may drop blanks at the ends of the text.
    xml += needsSpacePreserved(text) ? "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" : "\" t=\"inlineStr\"><is><t>";
    appendXml(xml, text, XmlText::Cell);
    xml += "</t></is></c>";
    widths_[column] = std::max(widths_[column], shownWidth(text));
}

void TapeWorkbook::add(const TapeRow& row)
{
    // After a failed or finished sheet body_ is empty, so a late row must stop here; it is dropped
    // without notice.
    if (failed_ || finished_) return;
    // A full sheet is closed only when another row comes, so a tape that just fills it gets no
    // empty sheet after it. With a limit of 3, four rows become sheets of 3 and 1.
    if (rows_ == options_.rowsPerSheet) {
        endSheet();
        if (failed_) return;
        startSheet();
    }
    ++rows_;
    ++rowsBySheet_.back();
    rowRef_.clear();
    // The header holds row 1, so the sheet's first tape row is row 2.
    appendNumber(rowRef_, rows_ + 1);
    // Fetched only now, because startSheet above may have replaced body_. appendText adds to the
    // same text, so cells must be written in column order.
    std::string& xml = body_->pending();
    xml += "<row r=\"";
    xml += rowRef_;
    xml += "\"><c r=\"A";
    xml += rowRef_;
    xml += "\"><v>";
    appendNumber(xml, row.line);
    xml += "</v></c>";
    widths_[LineColumn] = std::max(widths_[LineColumn], static_cast<double>(std::to_string(row.line).size()));
    appendText(KindColumn, kindName(row.kind));
    appendText(OperationColumn, row.operation);
    // A numeric cell cannot hold infinity or NaN; such an amount goes into the same column as
    // text, without a number format.
    if (row.amount && std::isfinite(*row.amount)) {
        xml += "<c r=\"D";
        xml += rowRef_;
        xml += "\" s=\"";
        // The cast picks the integer overload; a plain int would fit both appendNumber functions
        // equally well and not compile.
        appendNumber(xml, static_cast<std::int64_t>(styleOf(row.numberFormat)));
        xml += "\"><v>";
        appendNumber(xml, *row.amount);
        xml += "</v></c>";
        widths_[AmountColumn] = std::max(widths_[AmountColumn], shownWidth(*row.amount, row.numberFormat));
    } else if (row.amount) {
        appendText(AmountColumn, std::isnan(*row.amount) ? "NaN" : *row.amount < 0 ? "-Inf" : "Inf");
    }
    appendText(TextColumn, row.text);
    xml += "</row>";
    body_->settle();
}

// The sheet's head, now that its columns' widths are known, before its
// rows; then into the zip.
void TapeWorkbook::endSheet()
{
    const size_t sheet = rowsBySheet_.size();
    body_->append("</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
                  "footer=\"0.3\"/></worksheet>");
    // The flag marks the last piece of the part. The body is ended first but stands last; the head
    // below, made after it and placed before it, is ended with false.
    body_->end(true);
    std::string xml(xmlHead);
    xml += "<worksheet xmlns=\"";
    xml += mainNs;
    xml += "\" xmlns:r=\"";
    xml += relNs;
    xml += "\"><dimension ref=\"A1:E";
    // The header counts too: three rows give A1:E4.
    appendNumber(xml, rows_ + 1);
    xml += "\"/><sheetViews><sheetView ";
    // Only one sheet is selected; with several, Excel would open them as a group and edit them
    // together.
    if (sheet == 1) xml += "tabSelected=\"1\" ";
    // The header row frozen: it stays in sight however far one scrolls.
    xml += "workbookViewId=\"0\"><pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"
           "<selection pane=\"bottomLeft\"/></sheetView></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/><cols>";
    // Each column as wide as its widest cell, and a little room.
    for (size_t c = 0; c < tapeColumns.size(); ++c) {
        const std::string n = std::to_string(c + 1);
        xml.append("<col min=\"").append(n).append("\" max=\"").append(n).append("\" width=\"");
        xml.append(widthText(widths_[c] + 2)).append("\" customWidth=\"1\"/>");
    }
    xml += "</cols><sheetData>";
    DeflatedPiece head;
    head.append(xml);
    head.end(false);
    // Once something has failed, nothing more is added to the zip.
    failed_ = failed_ || !zip_.add(sheetPart(sheet), {&head, body_.get()});
    // From here until startSheet there is no body to write to.
    body_.reset();
}

// Closes the last sheet and writes the remaining parts. True only if all of it succeeded; a second
// call gives false, even after a success.
bool TapeWorkbook::finish()
{
    if (finished_) return false;
    finished_ = true;
    if (failed_) return false;
    endSheet();
    const size_t sheets = rowsBySheet_.size();

    std::string book(xmlHead);
    book += "<workbook xmlns=\"" + std::string(mainNs) + "\" xmlns:r=\"" + std::string(relNs) +
            "\"><bookViews><workbookView/></bookViews><sheets>";
    // The id rId1, rId2 and so on ties each sheet here to its file in the relationships below, so
    // both loops must number alike.
    for (size_t s = 1; s <= sheets; ++s) {
        book += "<sheet name=\"";
        appendXml(book, sheetNameFor(journal_, static_cast<int>(s)), XmlText::Plain);
        book += "\" sheetId=\"" + std::to_string(s) + "\" r:id=\"rId" + std::to_string(s) + "\"/>";
    }
    book += "</sheets></workbook>";

    std::string rels(xmlHead);
    rels += "<Relationships xmlns=\"" + std::string(packageRelNs) + "\">";
    for (size_t s = 1; s <= sheets; ++s)
        rels += "<Relationship Id=\"rId" + std::to_string(s) + "\" Type=\"" + std::string(relNs) +
                "/worksheet\" Target=\"worksheets/sheet" + std::to_string(s) + ".xml\"/>";
    // Takes the first id after the sheets': with two sheets, rId3.
    rels += "<Relationship Id=\"rId" + std::to_string(sheets + 1) + "\" Type=\"" + std::string(relNs) +
            "/styles\" Target=\"styles.xml\"/></Relationships>";

    // The default font, the header's bold one; each amount format a style.
    std::string styles(xmlHead);
    styles += "<styleSheet xmlns=\"" + std::string(mainNs) + "\">";
    if (!formats_.empty()) {
        styles += "<numFmts count=\"" + std::to_string(formats_.size()) + "\">";
        for (size_t f = 0; f < formats_.size(); ++f) {
            // Ids below 164 are kept for built-in formats, so formats_[0] gets 164, the next 165.
            styles += "<numFmt numFmtId=\"" + std::to_string(164 + f) + "\" formatCode=\"";
            appendXml(styles, formats_[f], XmlText::Plain);
            styles += "\"/>";
        }
        styles += "</numFmts>";
    }
    // The first two fills are fixed by Excel, none and gray125, and must be there although no
    // style uses the second. After them come styles 0 and 1, the default and the header's bold.
    styles += "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
              "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
              "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
              "patternType=\"gray125\"/></fill></fills><borders count=\"1\"><border><left/><right/><top/><bottom/>"
              "<diagonal/></border></borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
              "borderId=\"0\"/></cellStyleXfs><cellXfs count=\"" +
              std::to_string(firstFormatStyle + formats_.size()) +
              "\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
              "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>";
    // In the order of formats_, following the two fixed styles, so that each lands on the number
    // styleOf gave its cells: format 164 becomes style 2.
    for (size_t f = 0; f < formats_.size(); ++f)
        styles += "<xf numFmtId=\"" + std::to_string(164 + f) +
                  "\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>";
    styles += "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
              "</styleSheet>";

    // The title is the journal's name; the author is the program.
    char when[32] = "1980-01-01T00:00:00Z";
    // gmtime gives null for a time it cannot represent; the date set above then stands.
    if (const std::tm* utc = std::gmtime(&options_.created)) std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", utc);
    std::string core(xmlHead);
    core += "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
            "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><dc:title>";
    appendXml(core, journal_, XmlText::Plain);
    core += "</dc:title><dc:creator>valkalk</dc:creator><cp:lastModifiedBy>valkalk</cp:lastModifiedBy>"
            "<dcterms:created xsi:type=\"dcterms:W3CDTF\">" +
            std::string(when) + "</dcterms:created><dcterms:modified xsi:type=\"dcterms:W3CDTF\">" + std::string(when) +
            "</dcterms:modified></cp:coreProperties>";

    std::string types(xmlHead);
    types += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
             "<Override PartName=\"/xl/workbook.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
    // Each sheet needs its own entry, since the default for "xml" only says plain XML.
    for (size_t s = 1; s <= sheets; ++s)
        types += "<Override PartName=\"/" + sheetPart(s) +
                 "\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    types += "<Override PartName=\"/xl/styles.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
             "<Override PartName=\"/docProps/core.xml\" "
             "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/></Types>";

    // Where a reader starts: this part leads it to the workbook and to the document properties.
    std::string packageRels(xmlHead);
    packageRels += "<Relationships xmlns=\"" + std::string(packageRelNs) + "\"><Relationship Id=\"rId1\" Type=\"" +
                   std::string(relNs) +
                   "/officeDocument\" Target=\"xl/workbook.xml\"/><Relationship Id=\"rId2\" "
                   "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
                   "Target=\"docProps/core.xml\"/></Relationships>";

    // Stops at the first part that fails, so the zip is not finished after a failed one. failed_
    // is asked again because closing the last sheet may have set it.
    const bool written = !failed_ && zip_.add("xl/workbook.xml", book) && zip_.add("xl/_rels/workbook.xml.rels", rels) &&
                         zip_.add("xl/styles.xml", styles) && zip_.add("docProps/core.xml", core) &&
                         zip_.add("[Content_Types].xml", types) && zip_.add("_rels/.rels", packageRels) && zip_.finish();
    // Asked only once everything is written; it gets the sink and each sheet's row count, header
    // included, and can still turn the result to false.
    return written && wholeWorkbook(sink_, rowsBySheet_);
}

namespace {

// The rows into a workbook, a block a step; the workbook is written into
// its sink once all are in (finish).
class WorkbookWriter final : public TapeFileWriter {
public:
    WorkbookWriter(const TapeDocument& doc, ByteSink& sink, const TapeWriterOptions& options)
        : doc_(doc), book_(sink, doc.journal, {.rowsPerSheet = options.rowsPerSheet}), rows_(doc.lineCount, doc.line)
    {}
    bool step() override
    {
        TapeRow row;
        // The block is counted in lines read, not rows given, since blank lines give no row. 2500
        // lines take three steps, ending at 1000, 2000 and 2500; blank lines may carry a step a
        // little past its end.
        for (const std::int64_t end = std::min<std::int64_t>(doc_.lineCount, rows_.linesRead() + blockLines);
             rows_.linesRead() < end && rows_.next(row);)
            book_.add(row);
        // Says only whether lines remain. add reports nothing back, so a failed sheet comes out in
        // the result of finish.
        return rows_.linesRead() < doc_.lineCount;
    }
    std::int64_t linesDone() const override { return rows_.linesRead(); }
    // To be called once step has returned false; rows not yet read would be left out of the
    // workbook.
    bool finish() override { return book_.finish(); }

private:
    static constexpr int blockLines = 1000;
    // Held by reference and read at each step, so the document must outlive the writer.
    const TapeDocument& doc_;
    TapeWorkbook book_;
    TapeRows rows_;
};

} // namespace

std::unique_ptr<TapeFileWriter> workbookTapeWriter(const TapeDocument& doc, ByteSink& sink, const TapeWriterOptions& options)
{
    return std::make_unique<WorkbookWriter>(doc, sink, options);
}

} // namespace valkalk
