// SPDX-License-Identifier: GPL-3.0-or-later
// The saved tape read back by real readers. One tape made with the
// buttons holds +, -, x, /, %, a sum taken back in, a time, a date and
// "Ikke fullført"; its journal, read back, also holds records another
// program wrote that look like formulas. Each is saved through the real
// window as a workbook and as a CSV. openpyxl, which needs no office suite,
// reads every cell of the workbooks; LibreOffice Calc, headless and started
// once for every file, opens the workbooks and the CSVs (these as a
// Norwegian user opens them, with formula evaluation on) and computes
// sums itself.
#include "gui/tape_window.h"
#include "qtview/norwegian.h"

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

const QString scripts = QStringLiteral(VALKALK_TEST_SCRIPTS);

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
    static void save(TapeWindow& f, const std::string& name, TapeFormat format)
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

        for (const auto& [name, format] : {std::pair {"levende.xlsx", TapeFormat::Xlsx}, {"levende.csv", TapeFormat::Csv}}) {
            save(f, name, format);
            QVERIFY(f.dir.exists(name));
        }
        f.paper.rowsPerSheet = 12; // a tape longer than a sheet, in little
        save(f, "delt.xlsx", TapeFormat::Xlsx);
        f.paper.rowsPerSheet = TapeWorkbook::maxRowsPerSheet;
        f.click("Command10"); // "lese alle": the journal, foreign records and all
        for (const auto& [name, format] : {std::pair {"lest.xlsx", TapeFormat::Xlsx}, {"lest.csv", TapeFormat::Csv}}) {
            save(f, name, format);
            QVERIFY(f.dir.exists(name));
        }
        QVERIFY(f.dir.exists("delt.xlsx"));
        QVERIFY(f.boxes.shown.empty());
        auto path = [&](const char* name) { return QString::fromStdString((f.dir.path() / name).string()); };

        // openpyxl: every cell of the live tape's workbook, its type, value
        // and format; the sheet, its header, frozen and wide enough.
        const QJsonObject books =
            readerSays({scripts + "/xlsx_cells.py", path("levende.xlsx"), path("delt.xlsx"), path("lest.xlsx")});
        QVERIFY2(!books.isEmpty(), "openpyxl read nothing");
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

        // Calc, once for all four files: each cell as openpyxl found it in
        // the workbook, no formula anywhere, no apostrophe shown, the
        // amounts numbers that hide no digit; and its own sums of every
        // calculation of "+" and "-" equal to their results.
        QJsonArray request;
        std::map<QString, std::vector<Calculation>> sums;
        for (const char* name : {"levende", "lest"}) {
            const QJsonArray sheetRows =
                books[path((std::string(name) + ".xlsx").c_str())].toObject()["sheets"].toArray()[0].toObject()["rows"].toArray();
            const std::vector<Calculation> calculations = additiveCalculations(sheetRows);
            QVERIFY2(calculations.size() >= 2, name);
            for (const char* type : {".xlsx", ".csv"}) {
                const QString file = path((std::string(name) + type).c_str());
                QJsonArray formulas;
                for (const Calculation& c : calculations)
                    formulas.append(
                        QString("=SUMPRODUCT((B%1:B%2=\"postering\")+(B%1:B%2=\"inn igjen\");D%1:D%2)").arg(c.from).arg(c.to));
                for (const QString& f : operationFormulas) formulas.append(f);
                request.append(QJsonObject {{"path", file}, {"csv", QString(type) == ".csv"}, {"formulas", formulas}});
                sums[file] = calculations;
            }
        }
        const QString requestFile = path("calc.json");
        QFile out(requestFile);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(QJsonObject {{"files", request}}).toJson());
        out.close();
        QElapsedTimer calcTime;
        calcTime.start();
        const QJsonObject calc = readerSays({scripts + "/calc_cells.py", requestFile});
        QVERIFY2(!calc.isEmpty(), "Calc read nothing");
        qInfo("Calc read four files in %lld ms", calcTime.elapsed());

        for (const auto& [file, calculations] : sums) {
            const bool csv = file.endsWith(".csv");
            const QString workbook = csv ? file.chopped(4) + ".xlsx" : file;
            const QJsonArray want = books[workbook].toObject()["sheets"].toArray()[0].toObject()["rows"].toArray();
            const QJsonObject read = calc[file].toObject();
            const QJsonArray got = read["rows"].toArray();
            QCOMPARE(got.size(), want.size());
            for (int r = 0; r < got.size(); ++r) {
                const QJsonArray wantRow = want[r].toArray(), gotRow = got[r].toArray();
                for (int c = 0; c < 5; ++c) {
                    const QJsonObject g = gotRow[c].toObject();
                    const QJsonValue w = c < wantRow.size() ? wantRow[c] : QJsonValue();
                    const QString at = QString("%1 row %2 column %3: %4 %5")
                                           .arg(file)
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
                            const QString whole = QString::number(std::fabs(v), 'f', decimalsOf(w.toObject()["f"].toString()));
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
            // Over the operation column, the same numbers from the CSV as
            // from the workbook, and as its cells hold them.
            const QJsonArray fromBook = calc[workbook].toObject()["formulas"].toArray();
            const std::vector<double> wanted = operationSums(want);
            for (size_t i = 0; i < operationFormulas.size(); ++i) {
                const int at = int(calculations.size() + i);
                QVERIFY2(computed[at].isDouble(), qPrintable(file + ": " + operationFormulas[i]));
                QVERIFY2(std::fabs(computed[at].toDouble() - fromBook[at].toDouble()) < 1e-9 &&
                             std::fabs(computed[at].toDouble() - wanted[i]) < 1e-9,
                         qPrintable(QString("%1: %2 gives %3, the workbook %4, its cells %5")
                                        .arg(file, operationFormulas[i])
                                        .arg(computed[at].toDouble())
                                        .arg(fromBook[at].toDouble())
                                        .arg(wanted[i])));
            }
            for (size_t i = 0; i < calculations.size(); ++i) {
                const double result = got[calculations[i].result - 1].toArray()[3].toObject()["v"].toDouble();
                QVERIFY2(computed[int(i)].isDouble(), qPrintable(computed[int(i)].toString()));
                QVERIFY2(std::fabs(computed[int(i)].toDouble() - result) < 1e-9,
                         qPrintable(
                             QString("%1: Calc's sum %2, the result %3").arg(file).arg(computed[int(i)].toDouble()).arg(result)));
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
        save(f, "dag.xlsx", TapeFormat::Xlsx);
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
