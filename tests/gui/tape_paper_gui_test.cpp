// SPDX-License-Identifier: GPL-3.0-or-later
// The tape's menu in the real window (offscreen): opened by a real right
// click or the menu keys, its entries chosen by real clicks, the real
// clipboard read back; the tape saved as PDF (read back with pdftotext)
// and as text, printed through QPrinter into a PDF file, a long tape
// behind the progress dialog, a save that fails or is stopped. Only the
// dialogs' answers are supplied; everything after them runs for real.
#include "common/file.h"
#include "common/process.h"
#include "gui/tape_window.h"
#include "qtview/form_view.h"
#include "qtview/norwegian.h"
#include "qtview/qt_services.h"
#include "qtview/tape_paper.h"
#include "qtview/tape_view.h"
#include "support/csv.h"
#include "support/posted_events.h"
#include "window/window_model.h"

#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <utility>

using namespace valkalk;
using namespace valkalk::test;

namespace {

const QStringList tapeEntries {"Kopier linje", "Kopier strimmelen", "Skriv ut strimmelen …", "Lagre strimmelen som …"};

// A journal of n records, entries and result blocks, each one different.
std::string journalOf(int n)
{
    std::string bytes;
    for (int i = 0; i < n; ++i) {
        const std::string number = std::to_string(100000 + i);
        const int kind = i % 6;
        bytes += rec(kind == 3 || kind == 5 ? std::string(20, '-')
                     : kind == 4            ? "= " + number
                     : i % 1000 == 1        ? "Ikke fullført"
                                            : "+" + number + ".00");
    }
    return bytes;
}

// What pdftotext reads from a PDF, row by row as laid out on the page
// (its plain mode would join a row ending in "-" to the next), page breaks,
// empty rows and the blanks that end a row dropped.
QStringList pdfRows(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {"-layout", "-enc", "UTF-8", path, "-"});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) return {"pdftotext failed: " + p.errorString()};
    QStringList rows;
    for (QString row : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
        row.remove('\f');
        while (row.endsWith(' ')) row.chop(1);
        if (!row.isEmpty()) rows << row;
    }
    return rows;
}

QString withoutEndBlanks(const std::string& line)
{
    QString row = QString::fromStdString(line);
    while (row.endsWith(' ')) row.chop(1);
    return row;
}

// Watches, while a save or print runs, whether the event loop still turns
// (a timer ticks) and the progress dialog is up, modal to the window.
struct Watch {
    QObject owner;
    int ticks = 0;
    bool progressSeen = false;
    QString cancelText;
    bool stop = false; // press "Avbryt" once the dialog is up
    Watch()
    {
        auto* timer = new QTimer(&owner);
        QObject::connect(timer, &QTimer::timeout, &owner, [this] {
            ++ticks;
            auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (!progress || !progress->isVisible() || progress->windowModality() != Qt::WindowModal) return;
            progressSeen = true;
            if (auto* cancel = progress->findChild<QPushButton*>()) {
                cancelText = cancel->text();
                if (stop) cancel->click();
            }
        });
        timer->start(1);
    }
};

using Fixture = TapeWindow;

} // namespace

// How a save fails: no folder to save in, a file size limit (ulimit -f)
// that stops the file part-way, or a disk with no room (the system's
// ENOSPC, through the file module's fault seam).
enum Failure { NoFolder, SizeLimit, NoRoom };

class TapePaperGui : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installNorwegianTexts(); }

    void rightClicksCopyAndChangeNothingElse()
    {
        Fixture f;
        for (const char* name : {"Number(5)", "Operator(0)", "Number(3)", "liksom"}) f.click(name);
        f.click("Text13"); // the focus in a rate field, which would ask on leaving
        QTest::keyClick(f.window(), Qt::Key_7);
        const auto files = f.dir.files();
        QWidget* qtFocus = QApplication::focusWidget();
        QCOMPARE(f.w->form.focused(), f.w->rate(Currency::Nkr));
        const std::string dashes(24, '-');

        QMenu* menu = f.menuAt(f.lineAt(4));
        QVERIFY(menu);
        QCOMPARE(Fixture::captions(menu), tapeEntries);
        Fixture::choose(menu, "Kopier linje");
        QTRY_COMPARE(f.clipboardText(), QString("= 8"));

        f.chooseOnTape("Kopier strimmelen", 0);
        QTRY_COMPARE(f.clipboardText(),
                     QString::fromStdString("  Kl: 14:05:09\n+000005.00\n+000003.00\n" + dashes + "\n= 8\n" + dashes + "\n"));

        // Below the last line there is no line to copy.
        menu = f.menuAt(f.centreOf("List1") + QPoint(0, 100));
        QVERIFY(menu);
        QCOMPARE(Fixture::captions(menu).first(), QString("Kopier linje (av)"));
        menu->close();

        for (const auto& [row, shown] : {std::pair {"T2", "+ 3"}, std::pair {"T10", "= 8"}, std::pair {"T1", "5"}}) {
            menu = f.menuAt(f.centreOf(row));
            QVERIFY(menu);
            QCOMPARE(Fixture::captions(menu), QStringList {"Kopier"});
            Fixture::choose(menu, "Kopier");
            QTRY_COMPARE(f.clipboardText(), QString(shown));
        }

        QCOMPARE(f.dir.files(), files);
        QCOMPARE(f.w->form.focused(), f.w->rate(Currency::Nkr));
        QCOMPARE(QApplication::focusWidget(), qtFocus);
        QCOMPARE(f.w->tape->selected, -1);
        QCOMPARE(f.tape()->selectedLine(), std::int64_t {-1});
        QCOMPARE(f.w->rate(Currency::Nkr)->text, std::string("7"));
        QVERIFY(f.boxes.shown.empty());
        QVERIFY(!QApplication::activeModalWidget());
    }

    void theMenuKeysOpenItOnTheCurrentLine_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Menu") << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }
    void theMenuKeysOpenItOnTheCurrentLine()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Fixture f;
        for (const char* name : {"Number(4)", "Number(2)", "Operator(0)"}) f.click(name);
        QTest::mouseClick(f.window(), Qt::LeftButton, {}, f.lineAt(1)); // the tape takes the focus
        QCOMPARE(f.w->form.focused(), f.w->tape);
        const auto files = f.dir.files();

        QTest::keyClick(f.window(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
        QCOMPARE(Fixture::captions(menu), tapeEntries);
        Fixture::choose(menu, "Kopier linje");
        QTRY_COMPARE(f.clipboardText(), QString("+000042.00"));
        QCOMPARE(f.w->form.focused(), f.w->tape);
        QCOMPARE(f.w->tape->selected, 1);
        QCOMPARE(f.dir.files(), files);
        QVERIFY(f.boxes.shown.empty());

        // Elsewhere the keys open no menu of the tape's.
        f.click("Number(1)");
        QTest::keyClick(f.window(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(postedEventsHandled());
        QVERIFY(!QApplication::activePopupWidget());
    }

    // Reached by Tab, with no line chosen or none at all, the tape still
    // has its menu; what needs a line is greyed.
    void theMenuKeysOpenItWithoutALine_data() { theMenuKeysOpenItOnTheCurrentLine_data(); }
    void theMenuKeysOpenItWithoutALine()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Fixture f;
        for (bool empty : {false, true}) {
            if (empty) f.click("Command22"); // "Cls (Home)" empties the tape
            QCOMPARE(f.w->tapeCount() == 0, empty);
            f.tape()->setFocus(Qt::TabFocusReason);
            QCOMPARE(f.w->form.focused(), f.w->tape);
            QTest::keyClick(f.window(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            QMenu* menu = nullptr;
            QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
            QStringList expected = tapeEntries;
            expected.first() += " (av)";
            QCOMPARE(Fixture::captions(menu), expected);
            menu->close();
            QTRY_VERIFY(!QApplication::activePopupWidget());
        }
        QVERIFY(f.boxes.shown.empty());
    }

    void aLongTapeSavesAsPdfWithItsHeadingBehindProgress()
    {
        constexpr int lines = 32767;
        Fixture f(journalOf(lines - 1));
        f.click("Command10"); // "lese alle": the journal and its start-up stamp
        QCOMPARE(f.w->tapeCount(), lines);
        f.target = {QString::fromStdString((f.dir.path() / "strimmel.pdf").string()), tapeFormatFor("pdf")};
        Watch watch;
        f.chooseOnTape("Lagre strimmelen som …", f.w->tapeCount() - 1);
        QTRY_VERIFY_WITH_TIMEOUT(f.dir.exists("strimmel.pdf"), 120000);
        QCOMPARE(f.dialogs, 1);
        QVERIFY(watch.progressSeen);
        QVERIFY2(watch.ticks > 10, "the window's events ran while the PDF was written");
        QCOMPARE(watch.cancelText, QString("Avbryt"));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY(f.boxes.shown.empty());

        const QStringList rows = pdfRows(f.target.path);
        QCOMPARE(rows.value(0), QString("Journal: forste.dad"));
        QCOMPARE(rows.value(1), QString("Dato: 08.01.2026 kl. 14:05:09"));
        QStringList body;
        int pages = 0;
        for (const QString& row : rows) {
            if (row == rows[0] || row == rows[1]) continue;
            if (row.trimmed() == "Side " + QString::number(pages + 1)) {
                ++pages;
                continue;
            }
            body << row;
        }
        QStringList expected;
        for (int i = 0; i < lines; ++i) expected << withoutEndBlanks(f.w->tapeLine(i));
        QCOMPARE(body.size(), expected.size());
        QCOMPARE(body, expected);
        QVERIFY(pages > 100);
    }

    void textIsExactlyTheLines()
    {
        // Read back with a letter outside ASCII, then more lines typed;
        // long enough to go in blocks behind the progress dialog.
        Fixture f(journalOf(2500));
        f.paper.textLinesAtOnce = 1000;
        f.click("Command10");
        for (const char* name : {"Number(2)", "Operator(0)", "Number(1)", "liksom"}) f.click(name);
        f.target = {QString::fromStdString((f.dir.path() / "strimmel.txt").string()), tapeFormatFor("txt")};
        Watch watch;
        f.chooseOnTape("Lagre strimmelen som …", f.w->tapeCount() - 1);
        QTRY_VERIFY(f.dir.exists("strimmel.txt"));
        QVERIFY(watch.progressSeen);
        const std::string text = f.dir.read("strimmel.txt");
        QCOMPARE(text, f.tapeText());
        QVERIFY(text.find("Ikke fullført       \n") != std::string::npos); // UTF-8, the record's blanks kept
        QVERIFY(text.find('\r') == std::string::npos);
        QVERIFY(f.boxes.shown.empty());
    }

    // The CSV of a tape as long as a journal read back may be, with a new
    // calculation after it: a row per line but the blanked one, its
    // number and kind; the new calculation's postings add up.
    void aCsvHoldsARowForEveryLine()
    {
        std::string journal = journalOf(32765);
        journal.insert(20 * 7, std::string(20, ' ')); // a record Del blanked
        Fixture f(journal);
        f.click("Command10");
        for (const char* name : {"Number(1)", "Number(2)", "Desim", "Number(5)", "Operator(0)", "Number(7)", "Desim", "Number(2)",
                                 "Number(5)", "Operator(0)", "Number(1)", "Number(0)", "Number(0)", "liksom"})
            f.click(name);
        f.target = {QString::fromStdString((f.dir.path() / "strimmel.csv").string()), tapeFormatFor("csv")};
        f.chooseOnTape("Lagre strimmelen som …", f.w->tapeCount() - 1);
        QTRY_VERIFY(f.dir.exists("strimmel.csv"));
        QTRY_COMPARE(f.w->lowerNotice->text, "Strimmelen er lagret i " + f.target.path.toStdString()); // the save is done
        QVERIFY(f.boxes.shown.empty());
        const std::string bytes = f.dir.read("strimmel.csv");
        QCOMPARE(bytes.substr(0, 39), std::string("\xEF\xBB\xBF"
                                                  "Linje;Type;Regneart;Beløp;Tekst\r\n1;"));
        QCOMPARE(std::count(bytes.begin(), bytes.end(), '\n'), std::count(bytes.begin(), bytes.end(), '\r'));
        const auto rows = parseCsv(bytes.substr(3));
        QCOMPARE(std::int64_t(rows.size()), f.w->tapeCount()); // the heading, no row for the blank
        for (size_t i = 1; i < rows.size(); ++i) {
            QCOMPARE(rows[i].size(), size_t(5));
            const std::int64_t line = std::stoll(rows[i][0]);
            QCOMPARE(line, std::int64_t(i < 8 ? i : i + 1));
            QVERIFY(!withoutEndBlanks(f.w->tapeLine(line - 1)).isEmpty());
        }
        double postings = 0;
        for (size_t i = rows.size() - 6; i < rows.size(); ++i)
            if (rows[i][1] == "postering") postings += commaNumber(rows[i][3]);
        QCOMPARE(postings, 119.75);
        QCOMPARE(rows[rows.size() - 2],
                 (std::vector<std::string> {std::to_string(f.w->tapeCount() - 1), "resultat", "=", "119,75", ""}));
        // "Ikke fullført" follows it: its calculation reached no result.
        QCOMPARE(rows[1], (std::vector<std::string> {"1", "ufullført", "+", "100000", ""}));
    }

    void printsThroughQPrinterTheAskedPages()
    {
        Fixture f(journalOf(400));
        f.click("Command10");
        const QString out = QString::fromStdString((f.dir.path() / "utskrift.pdf").string());
        int asked = 0;
        f.paper.setUpPrinter = [&](QPrinter& printer, QWidget*, const QString&) {
            ++asked;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(out);
            printer.setPrintRange(QPrinter::PageRange);
            printer.setPageRanges(QPageRanges::fromString("2-3"));
            f.clock.time = {2026, 1, 8, 14, 7, 30}; // the dialog was open a while
            return true;
        };
        f.chooseOnTape("Skriv ut strimmelen …", f.w->tapeCount() - 1);
        QTRY_VERIFY(QFileInfo(out).size() > 0);
        QCOMPARE(asked, 1);
        QVERIFY(f.boxes.shown.empty());
        QStringList rows = pdfRows(out);
        for (QString& row : rows) row = row.trimmed();
        QVERIFY2(rows.contains("Side 2") && rows.contains("Side 3"), qPrintable(rows.join('|')));
        QVERIFY(!rows.contains("Side 1") && !rows.contains("Side 4"));
        QCOMPARE(rows.count("Journal: forste.dad"), 2);
        QCOMPARE(rows.count("Dato: 08.01.2026 kl. 14:07:30"), 2); // the time it was printed
        QCOMPARE(f.w->lowerNotice->text, "Strimmelen er lagret i " + out.toStdString());
        // Page 2 goes on where page 1 ended: the roll's first lines are not there.
        QVERIFY(!rows.contains("+100000.00"));
        const int second = rows.indexOf(QRegularExpression("^\\+1\\d{5}\\.00$"));
        QVERIFY(second > 0);
        const int n = rows[second].mid(1, 6).toInt() - 100000;
        QVERIFY2(n > 20 && n < 200, qPrintable(rows[second]));
    }

    void aFailedSaveWarnsAndLeavesNoFile_data()
    {
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("lines");   // in the journal read onto the tape
        QTest::addColumn<int>("limitKb"); // how far a file may grow
        QTest::newRow("no such folder, text") << int(NoFolder) << QString("txt") << 32766 << 64;
        QTest::newRow("size limit, text") << int(SizeLimit) << QString("txt") << 32766 << 64;
        QTest::newRow("size limit, PDF") << int(SizeLimit) << QString("pdf") << 32766 << 64;
        QTest::newRow("no such folder, workbook") << int(NoFolder) << QString("xlsx") << 32766 << 64;
        QTest::newRow("size limit, workbook") << int(SizeLimit) << QString("xlsx") << 32766 << 64;
        QTest::newRow("size limit, a short workbook") << int(SizeLimit) << QString("xlsx") << 500 << 4;
        // Written at once, its end still in the buffer when the disk fills.
        QTest::newRow("size limit, a short text") << int(SizeLimit) << QString("txt") << 500 << 4;
        QTest::newRow("size limit, a short PDF") << int(SizeLimit) << QString("pdf") << 60 << 1;
        QTest::newRow("no room, CSV") << int(NoRoom) << QString("csv") << 32766 << 64;
        QTest::newRow("no room, a short PDF") << int(NoRoom) << QString("pdf") << 60 << 1;
    }
    void aFailedSaveWarnsAndLeavesNoFile()
    {
        QFETCH(int, failure);
        QFETCH(QString, format);
        QFETCH(int, lines);
        QFETCH(int, limitKb);
        Fixture f(journalOf(lines));
        f.click("Command10");
        f.dir.write("fil", "ikke en mappe");
        f.dir.write("strimmel", "den gamle strimmelen\n");
        const std::string name = failure != NoFolder ? "strimmel" : "fil/strimmel";
        f.target = {QString::fromStdString((f.dir.path() / name).string()), tapeFormatFor(format.toStdString())};
        const auto files = f.dir.files();

        // The file may grow no further than the limit: a disk that fills up.
        rlimit before {};
        getrlimit(RLIMIT_FSIZE, &before);
        if (failure == SizeLimit) {
            keepRunningAtFileSizeLimit(); // as the program does first thing
            rlimit limit {static_cast<rlim_t>(limitKb) * 1024, before.rlim_max};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        long long room = static_cast<long long>(limitKb) * 1024;
        if (failure == NoRoom)
            setFileFaultsForTesting([&room](FileCall call, long long n) -> long long {
                if (call != FileCall::Write) return n;
                if (room <= 0) {
                    errno = ENOSPC;
                    return -1;
                }
                room -= n;
                return n;
            });
        f.chooseOnTape("Lagre strimmelen som …", f.w->tapeCount() - 1);
        QTRY_VERIFY_WITH_TIMEOUT(!f.boxes.shown.empty(), 120000);
        setrlimit(RLIMIT_FSIZE, &before);
        setFileFaultsForTesting(nullptr);

        QCOMPARE(f.boxes.shown.size(), size_t(1));
        const ShownBox& box = f.boxes.shown[0];
        QCOMPARE(box.title, std::string("Lagre strimmelen"));
        QCOMPARE(box.icon, BoxIcon::Exclamation);
        const std::string why = failure == NoFolder ? "Mappen finnes ikke."
                                : failure == NoRoom ? "Disken er full."
                                                    : "Filen ble større enn grensen systemet setter for filstørrelse.";
        QCOMPARE(box.text, "Kan ikke lagre strimmelen i " + f.target.path.toStdString() + ".\r\n" + why +
                               "\r\nIngen fil er laget eller endret.");
        QCOMPARE(f.dir.files(), files); // the old file as it was, no half-written one beside it
    }

    // A colleague who may change the folder watches it (inotify) and swaps
    // each new file of ours for a link to the user's private file the
    // moment it appears. Every save kind and a print to a file go on
    // writing into the file they made, through its descriptor: the private
    // file keeps every byte, no file takes the chosen name, and the message
    // says what happened. The save waits, once its new file is made, until
    // the swap is done, so the colleague always wins the race he would
    // sometimes win, and any write by the new file's name would land in the
    // private file.
    void aNewFileSwappedForALinkLeadsNoWriteElsewhere_data()
    {
        QTest::addColumn<QString>("format"); // none: a print to a file
        for (const TapeFormat& t : tapeFormats()) QTest::newRow(t.suffix) << QString(t.suffix);
        QTest::newRow("print to a file") << QString();
    }
    void aNewFileSwappedForALinkLeadsNoWriteElsewhere()
    {
        QFETCH(QString, format);
        Fixture f(journalOf(3000));
        f.click("Command10");
        TempDir home;
        const std::string privateText = "mine private notater\n";
        home.write("notater.txt", privateText);
        const std::filesystem::path d = f.dir.path();
        const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        QVERIFY(watch >= 0 && ::inotify_add_watch(watch, d.c_str(), IN_CREATE) >= 0);
        std::atomic<int> swapped {0};
        std::atomic<bool> done {false};
        std::thread colleague([&] {
            alignas(inotify_event) char buffer[4096];
            while (!done) {
                const ssize_t n = ::read(watch, buffer, sizeof buffer);
                if (n <= 0) {
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
                    continue;
                }
                for (ssize_t at = 0; at < n;) {
                    const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                    at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                    const std::string name = e->len ? e->name : "";
                    if (name.find(".valkalk-") == std::string::npos) continue;
                    const std::filesystem::path link = d / ".lenke";
                    if (::symlink((home.path() / "notater.txt").c_str(), link.c_str()) == 0 &&
                        ::rename(link.c_str(), (d / name).c_str()) == 0)
                        ++swapped;
                }
            }
        });
        setFileFaultsForTesting([&swapped](FileCall call, long long n) {
            for (int waited = 0; call == FileCall::Made && swapped == 0 && waited < 5000; ++waited)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return n;
        });
        const QString out = QString::fromStdString((d / (format.isEmpty() ? "utskrift.pdf" : "strimmel")).string());
        if (format.isEmpty()) {
            f.paper.setUpPrinter = [&](QPrinter& printer, QWidget*, const QString&) {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(out);
                return true;
            };
            f.chooseOnTape("Skriv ut strimmelen …", f.w->tapeCount() - 1);
        } else {
            f.target = {out, tapeFormatFor(format.toStdString())};
            f.chooseOnTape("Lagre strimmelen som …", f.w->tapeCount() - 1);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!f.boxes.shown.empty(), 60000);
        setFileFaultsForTesting(nullptr);
        done = true;
        colleague.join();
        ::close(watch);

        QCOMPARE(swapped.load(), 1);
        QCOMPARE(home.read("notater.txt"), privateText);
        QCOMPARE(home.names(), std::vector<std::string> {"notater.txt"});
        QVERIFY(!std::filesystem::exists(std::filesystem::symlink_status(out.toStdString())));
        QCOMPARE(f.boxes.shown.size(), size_t(1));
        const std::string taken =
            ".\r\nDen nye filen ved siden av ble tatt bort eller byttet ut av noen andre mens den ble skrevet.\r\n"
            "Ingen fil er laget eller endret.";
        QCOMPARE(f.boxes.shown[0].text,
                 (format.isEmpty() ? "Strimmelen ble ikke skrevet ut til " : "Kan ikke lagre strimmelen i ") + out.toStdString() +
                     taken);
    }

    void aPrintToAFileOnAFullDiskWarnsAndKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("over an existing file") << true;
        QTest::newRow("to a new name") << false;
    }
    void aPrintToAFileOnAFullDiskWarnsAndKeepsTheOldFile()
    {
        QFETCH(bool, existing);
        Fixture f(journalOf(2000));
        f.click("Command10");
        if (existing) f.dir.write("strimmel.pdf", "den gamle utskriften\n");
        const QString out = QString::fromStdString((f.dir.path() / "strimmel.pdf").string());
        f.paper.setUpPrinter = [&](QPrinter& printer, QWidget*, const QString&) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(out);
            return true;
        };
        const auto files = f.dir.files();

        // The file may grow no further than 16 kB: a disk that fills up.
        keepRunningAtFileSizeLimit(); // as the program does first thing
        rlimit before {};
        getrlimit(RLIMIT_FSIZE, &before);
        rlimit limit {16 * 1024, before.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
        f.chooseOnTape("Skriv ut strimmelen …", f.w->tapeCount() - 1);
        QTRY_VERIFY_WITH_TIMEOUT(!f.boxes.shown.empty(), 120000);
        setrlimit(RLIMIT_FSIZE, &before);

        QCOMPARE(f.boxes.shown.size(), size_t(1));
        QCOMPARE(f.boxes.shown[0].title, std::string("Skriv ut strimmelen"));
        QCOMPARE(f.boxes.shown[0].text, "Strimmelen ble ikke skrevet ut til " + out.toStdString() +
                                            ".\r\nFilen ble større enn grensen systemet setter for filstørrelse.\r\n"
                                            "Ingen fil er laget eller endret.");
        QCOMPARE(f.dir.files(), files); // the old file as it was, nothing half-written beside it

        // With room again the same print lands whole, over the old file.
        f.boxes.shown.clear();
        f.chooseOnTape("Skriv ut strimmelen …", f.w->tapeCount() - 1);
        QTRY_VERIFY(QFileInfo(out).size() > 16 * 1024);
        QTRY_COMPARE(f.w->lowerNotice->text, "Strimmelen er lagret i " + out.toStdString()); // the print is done
        QVERIFY(f.boxes.shown.empty());
        QVERIFY(pdfRows(out).contains("Journal: forste.dad"));
        QCOMPARE(f.dir.names().size(), files.size() + (existing ? 0 : 1));
    }

    void stoppingALongSaveKeepsNothing_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("name");
        QTest::newRow("PDF") << QString("pdf") << "strimmel.pdf";
        QTest::newRow("workbook") << QString("xlsx") << "strimmel.xlsx";
    }
    void stoppingALongSaveKeepsNothing()
    {
        QFETCH(QString, format);
        QFETCH(QString, name);
        Fixture f(journalOf(32766));
        f.paper.textLinesAtOnce = 1000; // a workbook behind progress too
        f.click("Command10");
        f.dir.write(name.toStdString(), "den gamle");
        f.target = {QString::fromStdString((f.dir.path() / name.toStdString()).string()), tapeFormatFor(format.toStdString())};
        const auto files = f.dir.files();
        Watch watch;
        watch.stop = true;
        f.chooseOnTape("Lagre strimmelen som …", f.w->tapeCount() - 1);
        QTRY_VERIFY(watch.progressSeen);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY(postedEventsHandled());
        QCOMPARE(f.dir.files(), files);
        QVERIFY(f.boxes.shown.empty());
    }

    void theSaveDialogIsQtsOwnInNorwegian()
    {
        Fixture f;
        const auto files = f.dir.files();
        f.paper.chooseTarget = QtTapeOutput::askForTarget;
        QStringList seen;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !seen.isEmpty()) return;
            seen << dialog->windowTitle() << dialog->nameFilters() << dialog->defaultSuffix()
                 << dialog->findChild<QLineEdit*>("fileNameEdit")->text();
            for (QLabel* l : dialog->findChildren<QLabel*>())
                if (!l->text().isEmpty()) seen << l->text();
            for (QPushButton* b : dialog->findChildren<QPushButton*>()) seen << b->text();
            dialog->reject();
        });
        timer.start(10);
        f.chooseOnTape("Lagre strimmelen som …", 0);
        QTRY_VERIFY(!seen.isEmpty());
        QTRY_VERIFY(!QApplication::activeModalWidget());
        std::vector<const char*> texts {
            "Lagre strimmelen som", "pdf", "strimmel-forste-2026-01-08", "Fil&navn:", "Filtype:", "&Lagre", "Avbryt"};
        for (const TapeFormat& t : tapeFormats()) texts.push_back(t.filter);
        for (const char* t : texts) QVERIFY2(seen.contains(t), qPrintable(t + (" not in " + seen.join('|'))));
        QVERIFY(f.boxes.shown.empty());
        QCOMPARE(f.dir.files(), files);
    }

    // The first save offers the working folder; then each dialog, the
    // print dialog's file too, starts where the last tape went.
    void theDialogsStartWhereTheLastTapeWent()
    {
        Fixture f;
        TempDir elsewhere;
        const QString there = QString::fromStdString(elsewhere.path().string());
        f.paper.chooseTarget = QtTapeOutput::askForTarget;
        f.paper.setUpPrinter = QtTapeOutput::askForPrinter;
        QStringList started; // each dialog's folder
        QString typed;       // the file to answer the next one with; empty: Avbryt
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* save = qobject_cast<QFileDialog*>(modal); save && save->isVisible()) {
                started << save->directory().absolutePath();
                if (typed.isEmpty()) return save->reject();
                auto* name = save->findChild<QLineEdit*>("fileNameEdit");
                name->setText(typed);
                QTest::keyClick(name, Qt::Key_Return);
            } else if (auto* print = qobject_cast<QPrintDialog*>(modal); print && print->isVisible()) {
                started << QFileInfo(print->findChild<QLineEdit*>("filename")->text()).absolutePath();
                print->reject();
            }
        });
        timer.start(10);
        auto ask = [&](const char* entry, const QString& answer) {
            const qsizetype before = started.size();
            typed = answer;
            f.chooseOnTape(entry, 0);
            QTRY_COMPARE(started.size(), before + 1);
            QTRY_VERIFY(!QApplication::activeModalWidget());
        };
        ask("Lagre strimmelen som …", there + "/strimmel.txt");
        QCOMPARE(started.last(), QDir::currentPath());
        QTRY_VERIFY(elsewhere.exists("strimmel.txt"));
        QCOMPARE(f.w->lowerNotice->text, "Strimmelen er lagret i " + (there + "/strimmel.txt").toStdString());
        ask("Lagre strimmelen som …", {});
        QCOMPARE(started.last(), there);
        ask("Skriv ut strimmelen …", {});
        QCOMPARE(started.last(), there);
        QVERIFY(f.boxes.shown.empty());
    }

    // A save of each type, and a print to a file, through the real dialogs
    // to link1 -> link2 -> the real file: the real file gets the tape and
    // both links stay links. What a killed save left beside it goes, what
    // may be another window's live work stays.
    void aChainOfLinksLeadsEverySaveAndPrintToTheFileAtItsEnd()
    {
        Fixture f;
        for (const char* name : {"Number(4)", "Number(2)", "Operator(0)"}) f.click(name);
        f.paper.chooseTarget = QtTapeOutput::askForTarget;
        f.paper.setUpPrinter = QtTapeOutput::askForPrinter;
        const std::filesystem::path d = f.dir.path();
        QString typed;
        int asked = 0; // "… finnes fra før. Vil du erstatte den?"
        // Return once this tick is over: the question it opens needs the
        // timer again, which does not run inside its own tick.
        auto accept = [&](QLineEdit* name) {
            name->setText(std::exchange(typed, QString()));
            QMetaObject::invokeMethod(
                name, [name] { QTest::keyClick(name, Qt::Key_Return); }, Qt::QueuedConnection);
        };
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&] {
            // The dialogs' own question opens over them, not always active.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible() && box->button(QMessageBox::Yes)) {
                    ++asked;
                    box->button(QMessageBox::Yes)->click();
                    return;
                }
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* save = qobject_cast<QFileDialog*>(modal); save && save->isVisible() && !typed.isEmpty()) {
                accept(save->findChild<QLineEdit*>("fileNameEdit"));
            } else if (auto* print = qobject_cast<QPrintDialog*>(modal); print && print->isVisible() && !typed.isEmpty()) {
                accept(print->findChild<QLineEdit*>("filename"));
            }
        });
        timer.start(10);
        const size_t before = f.dir.names().size();
        std::vector<std::string> types;
        for (const TapeFormat& t : tapeFormats()) types.emplace_back(t.suffix);
        types.emplace_back("print");
        // How the files of the types known here begin.
        const std::map<std::string, std::string> starts {
            {"xlsx", "PK\x03\x04"}, {"txt", "  Kl"}, {"csv", "\xEF\xBB\xBFL"}, {"pdf", "%PDF"}, {"print", "%PDF"}};
        for (const std::string& typeName : types) {
            const char* type = typeName.c_str();
            const bool print = typeName == "print";
            const std::string suffix = print ? "-utskrift.pdf" : std::string(".") + type;
            const std::string real = "real" + suffix, link1 = "link1" + suffix, link2 = "link2" + suffix;
            f.dir.write(real, "den gamle");
            std::filesystem::create_symlink(link2, d / link1);
            std::filesystem::create_symlink(d / real, d / link2);
            // A killed run's new file goes once it is old, another's still
            // being written stays; the user's own ".backup" stays however old.
            const std::string old = "." + real + ".valkalk-Gammel", fresh = "." + real + ".valkalk-Fersk1";
            const std::string backup = "." + real + ".backup";
            f.dir.write(old, "drept");
            f.dir.write(fresh, "skrives");
            f.dir.write(backup, "brukerens egen");
            const timespec then {::time(nullptr) - 3600, 0}, times[2] = {then, then};
            QCOMPARE(::utimensat(AT_FDCWD, (d / old).c_str(), times, 0), 0);
            QCOMPARE(::utimensat(AT_FDCWD, (d / backup).c_str(), times, 0), 0);

            typed = QString::fromStdString((d / link1).string());
            f.chooseOnTape(print ? "Skriv ut strimmelen …" : "Lagre strimmelen som …", 0);
            QTRY_VERIFY2(f.dir.read(real) != "den gamle", type);
            QTRY_VERIFY(!QApplication::activeModalWidget());
            if (const auto start = starts.find(typeName); start != starts.end())
                QVERIFY2(f.dir.read(real).substr(0, 4) == start->second, type);
            QCOMPARE(std::filesystem::read_symlink(d / link1), std::filesystem::path(link2));
            QCOMPARE(std::filesystem::read_symlink(d / link2), d / real);
            QVERIFY2(!f.dir.exists(old) && f.dir.read(fresh) == "skrives", type);
            QVERIFY2(f.dir.read(backup) == "brukerens egen", type);
        }
        QVERIFY(asked >= int(tapeFormats().size()));               // each dialog asked before it let the old file go
        QCOMPARE(f.dir.names().size(), before + types.size() * 5); // and nothing else beside them
        QVERIFY(f.boxes.shown.empty());
    }

    void theSaveDialogTakesTheTypeFromTheNameOrTheFilter_data()
    {
        QTest::addColumn<int>("filter"); // its place in the dialog's list
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("format"); // none: no format of the tape's
        const auto formats = tapeFormats();
        for (int filter = 0; filter < int(formats.size()); ++filter) {
            const QString under = QStringLiteral(" under the %1 filter").arg(formats[filter].filter);
            const QString suffix = formats[filter].suffix;
            // A name without a type gets the filter's.
            QTest::newRow(qPrintable("no type" + under)) << filter << "a"
                                                         << "a." + suffix << suffix;
            // A type typed with the name chooses the format.
            for (const TapeFormat& typed : formats)
                QTest::newRow(qPrintable(QStringLiteral(".%1").arg(typed.suffix) + under))
                    << filter << QStringLiteral("b.") + typed.suffix << QStringLiteral("b.") + typed.suffix
                    << QString(typed.suffix);
            QTest::newRow(qPrintable(".CSV" + under)) << filter << "c.CSV"
                                                      << "c.CSV" << QString("csv");
            QTest::newRow(qPrintable(".XLSX" + under)) << filter << "c.XLSX"
                                                       << "c.XLSX" << QString("xlsx");
            // Any other type is no format of the tape's.
            QTest::newRow(qPrintable(".doc" + under)) << filter << "d.doc"
                                                      << "d.doc" << QString();
        }
    }
    void theSaveDialogTakesTheTypeFromTheNameOrTheFilter()
    {
        QFETCH(int, filter);
        QFETCH(QString, typed);
        QFETCH(QString, file);
        QFETCH(QString, format);
        TempDir dir;
        const QString folder = QString::fromStdString(dir.path().string());
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            timer.stop();
            dialog->setDirectory(folder);
            for (int i = 0; i < filter; ++i) QTest::keyClick(dialog->findChild<QComboBox*>("fileTypeCombo"), Qt::Key_Down);
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            name->setText(typed);
            QTest::keyClick(name, Qt::Key_Return);
        });
        timer.start(10);
        const SaveTarget t = QtTapeOutput::askForTarget(nullptr, "strimmel");
        QCOMPARE(t.path, folder + "/" + file);
        QCOMPARE(t.format ? QString(t.format->suffix) : QString(), format);
    }
};

QTEST_MAIN(TapePaperGui)
#include "tape_paper_gui_test.moc"
