// SPDX-License-Identifier: GPL-3.0-or-later
// The saved tape read back by real readers. One tape made with the
// buttons holds +, -, x, /, %, a sum taken back in, a time, a date and
// "Ikke fullført"; its journal, read back, also holds records another
// program wrote that look like formulas. Each is saved through the real
// window as a workbook and as a CSV, and the same rows are written as a
// workbook by libxlsxwriter, the library the program used before it wrote
// its workbooks itself: the reference. openpyxl, which needs no office
// suite, reads every cell of the workbooks; LibreOffice Calc, headless and
// started once for every file in an English and once in a Norwegian
// locale, opens the workbooks and the CSVs (these as a Norwegian user
// opens them, with formula evaluation on) and computes sums itself. Texts
// no spreadsheet should meet, and a tape longer than a sheet, go through
// the same readers.
#include "common/byte_sink.h"
#include "common/numbers.h"
#include "gui/reference_workbook.h"
#include "gui/tape_window.h"
#include "qtview/norwegian.h"
#include "support/test_paths.h"
#include "tape/tape_xlsx.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <cmath>
#include <optional>

using namespace valkalk;
using namespace valkalk::test;

namespace {

const QString scripts = QString::fromStdString(valkalk::test::sourcePath("tests/gui").string());

// Records another program put in the journal: whatever a spreadsheet
// could take for a formula.
const std::vector<std::string> foreign = {"=1+1",  " =2+2", "+3+3",   "-4+4",    "@SUM(1;2)",
                                          "|calc", "%5",    "\t=7+7", "a\n=8+8", "=HYPERLINK(\"x\")"};

// A row of the live tape as every reader must find it.
struct Expected {
    const char* kind;
    const char* operation;
    std::optional<double> amount;
    const char* format;
    std::string text;
};

// What the program under test writes to stdout, as JSON.
QJsonObject readerSays(const QStringList& arguments)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), arguments);
    const bool ended = p.waitForFinished(240000);
    const QByteArray out = p.readAllStandardOutput();
    if (!ended || p.exitCode() != 0) {
        qWarning().noquote() << p.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(out).object();
}

// What Calc says of the files, in its own settings' locale ("en-US",
// "nb-NO"). Each entry: {"path", "csv", "cells", "formulas"}.
QJsonObject calcSays(const QString& folder, const QString& locale, const QJsonArray& files)
{
    const QString requestFile = folder + "/calc-" + locale + ".json";
    QFile out(requestFile);
    if (!out.open(QIODevice::WriteOnly)) return {};
    out.write(QJsonDocument(QJsonObject {{"locale", locale}, {"files", files}}).toJson());
    out.close();
    QElapsedTimer calcTime;
    calcTime.start();
    QJsonObject said = readerSays({scripts + "/calc_cells.py", requestFile});
    qInfo("Calc (%s) read %lld files in %lld ms", qPrintable(locale), qint64(files.size()), calcTime.elapsed());
    return said;
}

// The rows of the tape the window holds now.
std::vector<TapeRow> rowsOfTape(const WindowModel& w)
{
    TapeRows reader(w.tapeCount(), [&](std::int64_t i) { return w.tapeLine(i); });
    std::vector<TapeRow> rows;
    for (TapeRow row; reader.next(row);) rows.push_back(row);
    return rows;
}

// Rows written by the program's own workbook writer into a new file.
bool writeWorkbook(const std::string& path, const std::string& journal, const std::vector<TapeRow>& rows,
                   TapeWorkbook::Options options)
{
    QFile made(QString::fromStdString(path));
    if (!made.open(QIODevice::NewOnly | QIODevice::ReadWrite)) return false;
    DescriptorSink sink(made.handle());
    TapeWorkbook book(sink, journal, options);
    for (const TapeRow& row : rows) book.add(row);
    return book.finish();
}

// Where two readers' accounts of two files part, or nothing: numbers
// within a millionth of a millionth, everything else exactly.
QString difference(const QJsonValue& a, const QJsonValue& b, const QString& at = {})
{
    if (a.isDouble() && b.isDouble())
        return std::fabs(a.toDouble() - b.toDouble()) <= 1e-12 * std::max(1.0, std::fabs(a.toDouble()))
                   ? QString()
                   : QString("%1: %2 against %3").arg(at).arg(a.toDouble(), 0, 'g', 17).arg(b.toDouble(), 0, 'g', 17);
    if (a.type() != b.type())
        return at + ": " + QJsonDocument(QJsonArray {a}).toJson(QJsonDocument::Compact) + " against " +
               QJsonDocument(QJsonArray {b}).toJson(QJsonDocument::Compact);
    if (a.isArray()) {
        const QJsonArray x = a.toArray(), y = b.toArray();
        if (x.size() != y.size()) return QString("%1: %2 items against %3").arg(at).arg(x.size()).arg(y.size());
        for (int i = 0; i < x.size(); ++i)
            if (QString d = difference(x[i], y[i], at + "/" + QString::number(i)); !d.isEmpty()) return d;
        return {};
    }
    if (a.isObject()) {
        const QJsonObject x = a.toObject(), y = b.toObject();
        if (x.keys() != y.keys()) return at + ": keys " + x.keys().join(',') + " against " + y.keys().join(',');
        for (const QString& k : x.keys())
            if (QString d = difference(x[k], y[k], at + "/" + k); !d.isEmpty()) return d;
        return {};
    }
    return a == b ? QString() : at + ": " + a.toVariant().toString() + " against " + b.toVariant().toString();
}

QString withoutWordJoiners(QString s) { return s.remove(QChar(0x2060)); }

// The digits a number shows, whatever a reader's separators.
QString digitsOf(const QString& shown)
{
    QString d;
    for (QChar c : shown)
        if (c.isDigit()) d += c;
    return d;
}

int decimalsOf(const QString& format)
{
    const qsizetype point = format.indexOf('.');
    return point < 0 ? 0 : int(format.size() - point - 1);
}

// Every calculation of "+" and "-" only in a sheet's rows (openpyxl's), as
// the sheet rows of its entries and of its result.
struct Calculation {
    int from, to, result;
};
std::vector<Calculation> additiveCalculations(const QJsonArray& rows)
{
    std::vector<Calculation> found;
    int from = 2;
    bool additive = true;
    for (int i = 1; i < rows.size(); ++i) {
        const QString kind = rows[i].toArray()[1].toObject()["v"].toString();
        const int sheetRow = i + 1;
        if (kind == "resultat" || kind == "merknad") {
            if (kind == "resultat" && additive && sheetRow > from) found.push_back({from, sheetRow - 1, sheetRow});
            from = sheetRow + 1;
            additive = true;
        } else if (kind == "faktor" || kind == "divisor" || kind == "grunnlag" || kind == "prosent") {
            additive = false;
        }
    }
    return found;
}

// What a bookkeeper asks of the operation column, in a Norwegian Calc:
// how many entries of each operator and what the "+" and "-" ones sum to
// ("==" finds the text "=": "=" alone would find empty cells).
const std::vector<QString> operationFormulas = {
    "=COUNTIF(C2:C200;\"+\")",       "=SUMIF(C2:C200;\"+\";D2:D200)", "=COUNTIF(C2:C200;\"-\")",
    "=SUMIF(C2:C200;\"-\";D2:D200)", "=COUNTIF(C2:C200;\"%\")",       "=COUNTIF(C2:C200;\"==\")",
};

// The same, counted from a sheet's cells as openpyxl read them.
std::vector<double> operationSums(const QJsonArray& rows)
{
    std::vector<double> sums(operationFormulas.size(), 0);
    for (int i = 1; i < rows.size(); ++i) {
        const QJsonArray row = rows[i].toArray();
        const QString op = row.size() > 2 ? row[2].toObject()["v"].toString() : QString();
        const double amount = row.size() > 3 ? row[3].toObject()["v"].toDouble() : 0;
        if (op == "+") sums[0] += 1, sums[1] += amount;
        if (op == "-") sums[2] += 1, sums[3] += amount;
        if (op == "%") sums[4] += 1;
        if (op == "=") sums[5] += 1;
    }
    return sums;
}

} // namespace

class SpreadsheetGui : public QObject {
    Q_OBJECT

    // The buttons, by the names a tape is typed with.
    static void press(TapeWindow& f, const QString& keys)
    {
        static const std::map<QString, const char*> buttons = {
            {".", "Desim"},  {"+", "Operator(0)"}, {"-", "Operator(1)"}, {"x", "Operator(2)"}, {"/", "Operator(3)"},
            {"=", "liksom"}, {"%", "Percent"},     {"C", "Cancel"},      {"Ins", "Command7"},  {"Dt", "Command12"},
        };
        for (const QString& key : keys.split(' ')) {
            const std::string digit = "Number(" + key.toStdString() + ")";
            f.click(buttons.count(key) ? buttons.at(key) : digit.c_str());
        }
    }
    static void save(TapeWindow& f, const std::string& name, const TapeFormat* format)
    {
        f.target = {QString::fromStdString((f.dir.path() / name).string()), format};
        f.chooseOnTape("Lagre strimmelen som …", f.w->tapeCount() - 1);
        QTRY_VERIFY(f.dir.exists(name));
    }

private slots:
    void initTestCase()
    {
        installNorwegianTexts();
        QStringList missing;
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()) missing << "soffice (libreoffice-calc-nogui)";
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"), {"-c", "import openpyxl, uno"});
        if (!p.waitForFinished(30000) || p.exitCode() != 0) missing << "python3-openpyxl and python3-uno";
        if (missing.isEmpty()) return;
        // scripts/deps.sh installs them; CI must not pass by skipping.
        if (qgetenv("CI") == "true") QFAIL(qPrintable("missing: " + missing.join(", ")));
        QSKIP(qPrintable("missing: " + missing.join(", ")));
    }

    // Texts that XML cannot hold as they are, or that a reader could take
    // for markup or a formula, in the cells and in the journal's name (its
    // title and sheet): every part still parses, Calc opens the workbook
    // and shows each text as it was, bytes that are no UTF-8 as U+FFFD.
    void hostileTextsKeepTheWorkbookWellFormed()
    {
        TempDir dir;
        const QString fffd = QString(QChar(0xFFFD));
        // clang-format off
        const struct {
            std::string text;
            QString shown;
        } cases[] = {
            {"a\x01" "b\x1F" "c\x7F", QString("a") + QChar(1) + "b" + QChar(0x1F) + "c" + QChar(0x7F)},
            {"]]> <b>&amp;</b> <!-- x -->", "]]> <b>&amp;</b> <!-- x -->"},
            {"a\rb\r\nc", "a\nb\nc"}, // Calc's own line breaks
            {"\t innrykk", "\t innrykk"},
            {"slutt \n", "slutt \n"},
            {"\xED\xA0\x80" "lav\xED\xB0\x80", fffd + fffd + fffd + "lav" + fffd + fffd + fffd}, // lone surrogates
            {"\xEF\xBF\xBE\xEF\xBF\xBF", QString(QChar(0xFFFE)) + QChar(0xFFFF)},
            {"_x0041_ og _X0042_ og _x00_ og _x_ og _x1", "_x0041_ og _X0042_ og _x00_ og _x_ og _x1"},
            {"\xC3\x28 \xC0\xAF \xF4\x90\x80\x80 \xFF", fffd + "( " + fffd + fffd + " " + fffd + fffd + fffd + fffd + " " + fffd},
            {"=1+1", "=1+1"},
            {"@SUM(A1) \"sitat\" 'og' \xE2\x82\xAC \xF0\x9F\x98\x80", QString::fromUtf8("@SUM(A1) \"sitat\" 'og' € 😀")},
        };
        // clang-format on
        const std::string journal = "rå\xED\xA0\x80\xEF\xBF\xBE<&>\"]]>\x01.dad";
        std::vector<TapeRow> rows;
        for (const auto& c : cases) {
            TapeRow row;
            row.line = static_cast<std::int64_t>(rows.size()) + 1;
            row.text = c.text;
            rows.push_back(row);
        }
        const QString file = QString::fromStdString((dir.path() / "fiendtlig.xlsx").string());
        QVERIFY(writeWorkbook(file.toStdString(), journal, rows, {}));

        const QJsonObject book = readerSays({scripts + "/xlsx_cells.py", file})[file].toObject();
        QVERIFY2(!book.isEmpty(), "openpyxl read nothing");
        QVERIFY2(book["badParts"].toObject().isEmpty(), QJsonDocument(book["badParts"].toObject()).toJson().constData());
        QCOMPARE(book["title"].toString(), "rå" + fffd + fffd + fffd + QChar(0xFFFD) + "<&>\"]]>" + fffd + ".dad");
        // A sheet name holds no "[" or "]", nor what is no character.
        const QString sheet = QString::fromUtf8("rå__<&>\"__>_.dad");
        QCOMPARE(book["sheets"].toArray()[0].toObject()["name"].toString(), sheet);
        const QJsonArray cells = book["sheets"].toArray()[0].toObject()["rows"].toArray();
        for (size_t i = 0; i < std::size(cases); ++i)
            QCOMPARE(cells[int(i) + 1].toArray()[4].toObject()["t"].toString(), QString("s"));

        const QJsonObject calc =
            calcSays(QString::fromStdString(dir.path().string()), "nb-NO", {QJsonObject {{"path", file}}})[file].toObject();
        QVERIFY2(!calc.isEmpty(), "Calc did not open the workbook");
        QCOMPARE(calc["sheets"].toArray()[0].toString(), sheet);
        const QJsonArray got = calc["rows"].toArray();
        QCOMPARE(got.size(), int(std::size(cases)) + 1);
        for (size_t i = 0; i < std::size(cases); ++i) {
            const QJsonObject cell = got[int(i) + 1].toArray()[4].toObject();
            QCOMPARE(cell["t"].toString(), QString("TEXT"));
            QCOMPARE(cell["s"].toString(), cases[i].shown);
        }
    }

    // A tape of more lines than a sheet has rows: the rows go on in a
    // second sheet, each with its header, and Calc's sum of every posting
    // on both is the tape's result, in both locales. The tape is written
    // by the workbook writer straight away (the window's way to it is the
    // same as for a short tape, above), and openpyxl reads it in
    // read-only mode, row by row: listing every cell of a million rows
    // would take the readers hours.
    void aTapeLongerThanASheetGoesOnAndAddsUp()
    {
        TempDir dir;
        constexpr std::int64_t postings = TapeWorkbook::maxRowsPerSheet + 5;
        // Quarters: every sum of them is exact, whatever order a reader adds in.
        double total = 0;
        for (std::int64_t i = 0; i < postings; ++i) total += static_cast<double>(i % 1000) + 0.25;
        const std::string result = "= " + formatGeneral(total), dashes(24, '-');
        TapeRows reader(postings + 3, [&](std::int64_t i) {
            if (i < postings) {
                char line[16];
                std::snprintf(line, sizeof line, "+%06d.25", static_cast<int>(i % 1000));
                return std::string(line);
            }
            return i == postings + 1 ? result : dashes;
        });
        const QString file = QString::fromStdString((dir.path() / "lang.xlsx").string());
        QFile made(file);
        QVERIFY(made.open(QIODevice::NewOnly | QIODevice::ReadWrite));
        DescriptorSink sink(made.handle());
        TapeWorkbook book(sink, "forste.dad");
        for (TapeRow row; reader.next(row);) book.add(row);
        QVERIFY(book.finish());

        const QJsonObject read = readerSays({scripts + "/xlsx_cells.py", "--summary", file})[file].toObject();
        QVERIFY2(!read.isEmpty(), "openpyxl read nothing");
        QVERIFY(read["badParts"].toObject().isEmpty());
        const QJsonArray sheets = read["sheets"].toArray();
        QCOMPARE(sheets.size(), 2);
        QCOMPARE(sheets[0].toObject()["name"].toString(), QString("forste.dad"));
        QCOMPARE(sheets[1].toObject()["name"].toString(), QString("forste.dad (2)"));
        QCOMPARE(sheets[0].toObject()["rows"].toInt(), 1048576); // a sheet's every row
        QCOMPARE(sheets[1].toObject()["rows"].toInt(), 9);
        QCOMPARE(sheets[0].toObject()["types"].toArray()[3].toArray(), QJsonArray {"n"});
        for (const QJsonValue s : sheets) QVERIFY(s.toObject()["linesRunOn"].toBool());
        // The postings, and the result once more.
        QCOMPARE(sheets[0].toObject()["sum"].toDouble() + sheets[1].toObject()["sum"].toDouble(), 2 * total);

        const QJsonArray formulas {
            "=SUM($'forste.dad'.D2:D1048576)+SUMIF($'forste.dad (2)'.B2:B20;\"postering\";$'forste.dad (2)'.D2:D20)",
            "=$'forste.dad (2)'.D8", "=COUNT($'forste.dad'.D1:D1048576)", "=$'forste.dad (2)'.A2"};
        for (const QString locale : {"en-US", "nb-NO"}) {
            const QJsonObject calc = calcSays(QString::fromStdString(dir.path().string()), locale,
                                              {QJsonObject {{"path", file}, {"cells", false}, {"formulas", formulas}}})[file]
                                         .toObject();
            QVERIFY2(!calc.isEmpty(), qPrintable("Calc read nothing in " + locale));
            QCOMPARE(calc["sheets"].toArray(), (QJsonArray {"forste.dad", "forste.dad (2)"}));
            const QJsonArray v = calc["formulas"].toArray();
            QCOMPARE(v[0].toDouble(), total);
            QCOMPARE(v[1].toDouble(), total);
            QCOMPARE(v[2].toInt(), int(TapeWorkbook::maxRowsPerSheet));
            QCOMPARE(v[3].toInt(), int(TapeWorkbook::maxRowsPerSheet) + 1); // the lines run on
        }
    }

    void theWorkbookAndTheCsvReadBackAsData()
    {
        std::string journal;
        for (const std::string& text : foreign) journal += rec(text);
        TapeWindow f(journal);
        press(f, "5 + 3 C 1 2 . 5 + 7 . 2 5 - 1 9 . 7 5 + 1 0 0 = Ins + 5 0 = 1 1 0 x 3 = 1 0 0 / 3 = 2 0 0 % 5 = Dt");
        QCOMPARE(f.w->tapeCount(), 30);
        auto stamp = [&](int line) { return QString::fromStdString(f.w->tapeLine(line)).trimmed().toStdString(); };
        // clang-format off
        const std::vector<Expected> live = {
            {"merknad", "", {}, "", "Ikke fullført"},
            {"postering", "+", 12.5, "#,##0.00", ""}, {"postering", "+", 7.25, "#,##0.00", ""},
            {"postering", "-", -19.75, "#,##0.00", ""}, {"postering", "+", 100, "#,##0.00", ""},
            {"strek", "", {}, "", ""}, {"resultat", "=", 100, "#,##0.00", ""}, {"strek", "", {}, "", ""},
            {"inn igjen", "+", 100, "#,##0.00", ""}, {"postering", "+", 50, "#,##0.00", ""},
            {"strek", "", {}, "", ""}, {"resultat", "=", 150, "#,##0.00", ""}, {"strek", "", {}, "", ""},
            {"postering", "+", 110, "#,##0.00", ""}, {"faktor", "x", 3, "#,##0", ""},
            {"strek", "", {}, "", ""}, {"resultat", "=", 330, "#,##0", ""}, {"strek", "", {}, "", ""},
            {"postering", "+", 100, "#,##0.00", ""}, {"divisor", "/", 3, "#,##0", ""},
            {"strek", "", {}, "", ""}, {"resultat", "=", 33.3333333333, "#,##0.0000000000", ""}, {"strek", "", {}, "", ""},
            {"grunnlag", "+", 200, "#,##0.00", ""}, {"prosent", "%", 5, "#,##0", ""},
            {"strek", "", {}, "", ""}, {"resultat", "=", 10, "#,##0", ""}, {"strek", "", {}, "", ""},
            {"klokkeslett", "", {}, "", stamp(28)}, {"dato", "", {}, "", stamp(29)},
        };
        // clang-format on
        QVERIFY(stamp(28).starts_with("Kl: ") && stamp(29).starts_with("Dat:"));

        auto path = [&](const std::string& name) { return QString::fromStdString((f.dir.path() / name).string()); };
        // Beside each workbook the window saves, the same rows as the
        // reference writes them ("-ref").
        auto reference = [&](const std::string& name, std::int64_t rowsPerSheet) {
            QVERIFY(writeReferenceWorkbook(path(name + "-ref.xlsx").toStdString(), "forste.dad", rowsOfTape(*f.w), rowsPerSheet));
        };
        for (const auto& [name, format] :
             {std::pair {"levende.xlsx", tapeFormatFor("xlsx")}, {"levende.csv", tapeFormatFor("csv")}}) {
            save(f, name, format);
            QVERIFY(f.dir.exists(name));
        }
        reference("levende", TapeWorkbook::maxRowsPerSheet);
        // The same workbook with every part and the directory in ZIP64
        // records, as a part past 4 GB would have them: openpyxl's zip
        // reader, a strict one, finds the same cells.
        QVERIFY(writeWorkbook(path("zip64.xlsx").toStdString(), "forste.dad", rowsOfTape(*f.w), {.zip64From = 0}));
        f.paper.rowsPerSheet = 12; // a tape longer than a sheet, in little
        save(f, "delt.xlsx", tapeFormatFor("xlsx"));
        reference("delt", 12);
        f.paper.rowsPerSheet = TapeWorkbook::maxRowsPerSheet;
        f.click("Command10"); // "lese alle": the journal, foreign records and all
        for (const auto& [name, format] : {std::pair {"lest.xlsx", tapeFormatFor("xlsx")}, {"lest.csv", tapeFormatFor("csv")}}) {
            save(f, name, format);
            QVERIFY(f.dir.exists(name));
        }
        reference("lest", TapeWorkbook::maxRowsPerSheet);
        QVERIFY(f.dir.exists("delt.xlsx"));
        QVERIFY(f.boxes.shown.empty());

        // openpyxl: every cell of the live tape's workbook, its type, value
        // and format; the sheet, its header, frozen and wide enough.
        QStringList workbooks;
        for (const char* name : {"levende", "delt", "lest"})
            workbooks << path(name + std::string(".xlsx")) << path(name + std::string("-ref.xlsx"));
        workbooks << path("zip64.xlsx");
        const QJsonObject books = readerSays(QStringList {scripts + "/xlsx_cells.py"} + workbooks);
        QVERIFY2(!books.isEmpty(), "openpyxl read nothing");
        // The program's workbooks hold what the reference holds, cell for
        // cell: type, value, number format, boldness; the sheets' names,
        // frozen panes and widths; the title and the author. Every part
        // of every one is well-formed XML.
        for (const QString& file : workbooks) QVERIFY2(books[file].toObject()["badParts"].toObject().isEmpty(), qPrintable(file));
        for (const char* name : {"levende", "delt", "lest"}) {
            const QString d =
                difference(books[path(name + std::string(".xlsx"))], books[path(name + std::string("-ref.xlsx"))], name);
            QVERIFY2(d.isEmpty(), qPrintable(d));
        }
        QVERIFY2(difference(books[path("zip64.xlsx")], books[path("levende.xlsx")]).isEmpty(), "ZIP64");
        const QJsonObject book = books[path("levende.xlsx")].toObject();
        QCOMPARE(book["title"].toString(), QString("forste.dad"));
        QCOMPARE(book["author"].toString(), QString("valkalk"));
        QCOMPARE(book["sheets"].toArray().size(), 1);
        const QJsonObject sheet = book["sheets"].toArray()[0].toObject();
        QCOMPARE(sheet["name"].toString(), QString("forste.dad"));
        QCOMPARE(sheet["freeze"].toString(), QString("A2"));
        QVERIFY(sheet["widths"].toObject()["D"].toDouble() >= 13); // "33.3333333333"
        QVERIFY(sheet["widths"].toObject()["E"].toDouble() >= 13); // "Ikke fullført"
        const QJsonArray rows = sheet["rows"].toArray();
        QCOMPARE(rows.size(), int(live.size()) + 1);
        QStringList header;
        for (const QJsonValue cell : rows[0].toArray())
            header << cell.toObject()["t"].toString() + ":" + cell.toObject()["v"].toString();
        QCOMPARE(header, (QStringList {"s:Linje", "s:Type", "s:Regneart", "s:Beløp", "s:Tekst"}));
        for (size_t i = 0; i < live.size(); ++i) {
            const Expected& want = live[i];
            QJsonArray got = rows[int(i) + 1].toArray();
            while (got.size() < 5) got.append(QJsonValue());
            const QString at = QString("line %1").arg(i + 1);
            QCOMPARE(got[0].toObject()["t"].toString() + got[0].toObject()["v"].toVariant().toString(),
                     "n" + QString::number(i + 1));
            QCOMPARE(got[1].toObject()["t"].toString() + ":" + got[1].toObject()["v"].toString(), "s:" + QString(want.kind));
            QCOMPARE(got[2].isNull() ? QString() : got[2].toObject()["t"].toString() + ":" + got[2].toObject()["v"].toString(),
                     *want.operation ? "s:" + QString(want.operation) : QString());
            if (want.amount) {
                QVERIFY2(got[3].toObject()["t"].toString() == "n", qPrintable(at));
                QVERIFY2(std::fabs(got[3].toObject()["v"].toDouble() - *want.amount) < 1e-9, qPrintable(at));
                QCOMPARE(got[3].toObject()["f"].toString(), QString(want.format));
            } else {
                QVERIFY2(got[3].isNull(), qPrintable(at));
            }
            QCOMPARE(got[4].isNull() ? QString() : got[4].toObject()["t"].toString() + ":" + got[4].toObject()["v"].toString(),
                     want.text.empty() ? QString() : "s:" + QString::fromStdString(want.text));
        }

        // A sheet holds so many rows; the next go on in another, each with
        // its header, frozen, the line numbers running on.
        const QJsonArray parts = books[path("delt.xlsx")].toObject()["sheets"].toArray();
        QCOMPARE(parts.size(), 3);
        int line = 0;
        for (int s = 0; s < parts.size(); ++s) {
            const QJsonObject part = parts[s].toObject();
            QCOMPARE(part["name"].toString(), s == 0 ? QString("forste.dad") : QString("forste.dad (%1)").arg(s + 1));
            QCOMPARE(part["freeze"].toString(), QString("A2"));
            const QJsonArray partRows = part["rows"].toArray();
            QCOMPARE(partRows[0].toArray()[0].toObject()["v"].toString(), QString("Linje"));
            for (int r = 1; r < partRows.size(); ++r) QCOMPARE(partRows[r].toArray()[0].toObject()["v"].toInt(), ++line);
        }
        QCOMPARE(line, int(live.size()));

        // The journal read back: the other program's records are notes,
        // text exactly as written, in order.
        const QJsonArray readBack = books[path("lest.xlsx")].toObject()["sheets"].toArray()[0].toObject()["rows"].toArray();
        for (size_t i = 0; i < foreign.size(); ++i) {
            const QJsonArray got = readBack[int(i) + 1].toArray();
            QCOMPARE(got[1].toObject()["v"].toString(), QString("merknad"));
            QCOMPARE(got[4].toObject()["t"].toString(), QString("s"));
            QCOMPARE(got[4].toObject()["v"].toString(), QString::fromStdString(foreign[i]));
        }

        // Calc, once for all the files in each locale: each cell as
        // openpyxl found it in the workbook, no formula anywhere, no
        // apostrophe shown, the amounts numbers that hide no digit, shown
        // with the locale's decimal mark; and its own sums of every
        // calculation of "+" and "-" equal to their results. The reference
        // comes back from Calc as the program's own. (Calc 7.4 opens no
        // zip with ZIP64 records in its directory, whoever wrote it: a
        // workbook past 4 GB is for other readers.)
        QJsonArray request;
        std::map<QString, std::vector<Calculation>> sums;
        for (const char* name : {"levende", "lest"}) {
            const QJsonArray sheetRows =
                books[path(name + std::string(".xlsx"))].toObject()["sheets"].toArray()[0].toObject()["rows"].toArray();
            const std::vector<Calculation> calculations = additiveCalculations(sheetRows);
            QVERIFY2(calculations.size() >= 2, name);
            for (const char* type : {".xlsx", ".csv", "-ref.xlsx"}) {
                const QString file = path(name + std::string(type));
                QJsonArray formulas;
                for (const Calculation& c : calculations)
                    formulas.append(
                        QString("=SUMPRODUCT((B%1:B%2=\"postering\")+(B%1:B%2=\"inn igjen\");D%1:D%2)").arg(c.from).arg(c.to));
                for (const QString& f : operationFormulas) formulas.append(f);
                request.append(QJsonObject {{"path", file}, {"csv", QString(type) == ".csv"}, {"formulas", formulas}});
                if (QString(type) != "-ref.xlsx") sums[file] = calculations;
            }
        }

        for (const QString locale : {"en-US", "nb-NO"}) {
            const QJsonObject calc = calcSays(QString::fromStdString(f.dir.path().string()), locale, request);
            QVERIFY2(!calc.isEmpty(), qPrintable("Calc read nothing in " + locale));
            for (const char* name : {"levende", "lest"}) {
                const QString d = difference(calc[path(name + std::string(".xlsx"))], calc[path(name + std::string("-ref.xlsx"))],
                                             locale + " " + name);
                QVERIFY2(d.isEmpty(), qPrintable(d));
            }
            // 12.5 in "#,##0.00", as each locale writes it.
            QCOMPARE(calc[path("levende.xlsx")].toObject()["rows"].toArray()[2].toArray()[3].toObject()["s"].toString(),
                     locale == "nb-NO" ? QString("12,50") : QString("12.50"));

            for (const auto& [file, calculations] : sums) {
                const bool csv = file.endsWith(".csv");
                const QString workbook = csv ? file.chopped(4) + ".xlsx" : file;
                const QJsonArray want = books[workbook].toObject()["sheets"].toArray()[0].toObject()["rows"].toArray();
                const QJsonObject read = calc[file].toObject();
                const QJsonArray got = read["rows"].toArray();
                QVERIFY2(got.size() == want.size(), qPrintable(QString("%1 %2: %3 rows").arg(locale, file).arg(got.size())));
                for (int r = 0; r < got.size(); ++r) {
                    const QJsonArray wantRow = want[r].toArray(), gotRow = got[r].toArray();
                    for (int c = 0; c < 5; ++c) {
                        const QJsonObject g = gotRow[c].toObject();
                        const QJsonValue w = c < wantRow.size() ? wantRow[c] : QJsonValue();
                        const QString at = QString("%1 %2 row %3 column %4: %5 %6")
                                               .arg(locale, file)
                                               .arg(r + 1)
                                               .arg(c + 1)
                                               .arg(g["t"].toString(), g["s"].toString());
                        QVERIFY2(g["t"].toString() != "FORMULA", qPrintable(at));
                        QVERIFY2(!g["s"].toString().startsWith('\''), qPrintable(at));
                        if (w.isNull()) {
                            QVERIFY2(g["t"].toString() == "EMPTY", qPrintable(at));
                        } else if (w.toObject()["t"].toString() == "n") {
                            QVERIFY2(g["t"].toString() == "VALUE", qPrintable(at));
                            QVERIFY2(std::fabs(g["v"].toDouble() - w.toObject()["v"].toDouble()) < 1e-9, qPrintable(at));
                            // The workbook's format shows every digit the amount has.
                            if (!csv && c == 3) {
                                const double v = w.toObject()["v"].toDouble();
                                const QString whole =
                                    QString::number(std::fabs(v), 'f', decimalsOf(w.toObject()["f"].toString()));
                                QVERIFY2(digitsOf(g["s"].toString()) == digitsOf(whole), qPrintable(at));
                            }
                        } else {
                            QVERIFY2(g["t"].toString() == "TEXT", qPrintable(at));
                            // The operation column holds its operator alone.
                            QCOMPARE(csv && c != 2 ? withoutWordJoiners(g["s"].toString()) : g["s"].toString(),
                                     w.toObject()["v"].toString());
                        }
                    }
                }
                const QJsonArray computed = read["formulas"].toArray();
                QCOMPARE(computed.size(), int(calculations.size() + operationFormulas.size()));
                for (size_t i = 0; i < calculations.size(); ++i) {
                    const double result = got[calculations[i].result - 1].toArray()[3].toObject()["v"].toDouble();
                    QVERIFY2(computed[int(i)].isDouble(), qPrintable(computed[int(i)].toString()));
                    QVERIFY2(std::fabs(computed[int(i)].toDouble() - result) < 1e-9,
                             qPrintable(QString("%1 %2: Calc's sum %3, the result %4")
                                            .arg(locale, file)
                                            .arg(computed[int(i)].toDouble())
                                            .arg(result)));
                }
                // Over the operation column, the same numbers from the CSV as
                // from the workbook, and as its cells hold them.
                const QJsonArray fromBook = calc[workbook].toObject()["formulas"].toArray();
                const std::vector<double> wanted = operationSums(want);
                for (size_t i = 0; i < operationFormulas.size(); ++i) {
                    const int at = int(calculations.size() + i);
                    QVERIFY2(computed[at].isDouble(), qPrintable(locale + " " + file + ": " + operationFormulas[i]));
                    QVERIFY2(std::fabs(computed[at].toDouble() - fromBook[at].toDouble()) < 1e-9 &&
                                 std::fabs(computed[at].toDouble() - wanted[i]) < 1e-9,
                             qPrintable(QString("%1 %2: %3 gives %4, the workbook %5, its cells %6")
                                            .arg(locale, file, operationFormulas[i])
                                            .arg(computed[at].toDouble())
                                            .arg(fromBook[at].toDouble())
                                            .arg(wanted[i])));
                }
            }
        }
    }

    // A day that ends on a percentage's base whose percent never came
    // ("+" after "=" does nothing, so 554.4 began a calculation of its
    // own): the base counts in no sum, and over the day the postings and
    // sums taken back in of the calculations of "+" and "-" add up to
    // their results, as openpyxl reads the workbook.
    void aDaysPostingsAddUpToItsResults()
    {
        TapeWindow f;
        press(f, "1 2 . 5 + 7 . 2 5 - 1 9 . 7 5 + 1 0 0 = Ins + 5 0 = 2 0 0 % 5 = Ins % 2 5 = + 5 5 4 . 4 %");
        save(f, "dag.xlsx", tapeFormatFor("xlsx"));
        QVERIFY(f.boxes.shown.empty());
        const QString book = QString::fromStdString((f.dir.path() / "dag.xlsx").string());
        const QJsonObject books = readerSays({scripts + "/xlsx_cells.py", book});
        QVERIFY2(!books.isEmpty(), "openpyxl read nothing");
        const QJsonArray rows = books[book].toObject()["sheets"].toArray()[0].toObject()["rows"].toArray();
        double postings = 0, results = 0;
        int additive = 0;
        for (const Calculation& c : additiveCalculations(rows)) {
            ++additive;
            results += rows[c.result - 1].toArray()[3].toObject()["v"].toDouble();
        }
        QStringList kinds;
        for (int i = 1; i < rows.size(); ++i) {
            const QJsonArray row = rows[i].toArray();
            const QString kind = row[1].toObject()["v"].toString();
            kinds << kind;
            if (kind == "postering" || kind == "inn igjen") postings += row[3].toObject()["v"].toDouble();
        }
        QCOMPARE(additive, 2);
        QCOMPARE(results, 250.0);
        QCOMPARE(postings, results);
        QCOMPARE(kinds.last(), QString("ufullført"));
        QCOMPARE(rows.last().toArray()[3].toObject()["v"].toDouble(), 554.4);
    }
};

QTEST_MAIN(SpreadsheetGui)
#include "spreadsheet_gui_test.moc"
