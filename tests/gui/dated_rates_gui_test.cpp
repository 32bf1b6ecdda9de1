// SPDX-License-Identifier: GPL-3.0-or-later
// The rates of a date, a month and a year over the real web client, from a
// server this test runs on 127.0.0.1 and that answers as the bank does:
// the request, the fields, both notice lines, the question or the warning,
// and the rate files, for each case the books meet. Then the whole way
// through the real window by keyboard alone: the menu entry, the dialog,
// Hent, and Ja to the question.
#include "common/codepage.h"
#include "converter/rate_fetch.h"
#include "gui/local_http_server.h"
#include "qtview/form_view.h"
#include "qtview/qt_services.h"
#include "qtview/qt_web_client.h"
#include "qtview/rate_date_dialog.h"
#include "support/bank_replies.h"
#include "support/fakes.h"
#include "support/start_rates.h"
#include "window/window_model.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <QtTest>

using namespace valkalk;
using namespace valkalk::test;

namespace {

// A Monday, after the days, the month and the year asked for.
constexpr LocalTime newYear {2026, 1, 5, 10, 0, 0};

// The fields once the rates of the normal day are in (USD 9.5145), in the
// order of startRates().
const QStringList filled {"9.5145", "6.50608589", "9.66233371", "0.85921344", "0.80053344", "7.77      "};
const char* const question = "Endringer i kursfeltet. Vil du lagre ny verdi? ";
const QString blanks(30, ' ');

QByteArray bytes(const std::string& s) { return QByteArray::fromStdString(s); }

// The rates the fields expect, as of the day or period used; other days
// of the window are dearer, so that a wrong day shows.
std::vector<BankRow> used(const std::string& period, const std::string& freq = "B") { return ratesOn(period, "9.5145", freq); }
std::vector<BankRow> decemberWeek()
{
    return joined({ratesOn("2025-12-10", "9.7"), ratesOn("2025-12-11", "9.6"), used("2025-12-12")});
}

struct Fixture {
    TempDir dir;
    LocalHttpServer server;
    std::unique_ptr<QtWebClient> web;
    std::unique_ptr<WindowModel> w;

    Fixture(MessageBoxes& boxes, Clock& clock)
    {
        for (const StartRate& r : startRates()) dir.write(r.file, r.record);
        dir.write("Tkst.krs", std::string(10, ' '));
        qputenv("VALKALK_RATES_URL", server.base().toUtf8());
        web = std::make_unique<QtWebClient>(10000);
        w = makeWindowModel(dir.path(), boxes, clock);
        startUp(*w);
        w->rateFetch.web = web.get();
    }
    std::string text(const char* name) { return w->form.get(name).text; }
    std::string text(Currency c) { return w->rate(c)->text; }
    std::map<std::string, std::string> files()
    {
        std::map<std::string, std::string> out;
        for (const StartRate& r : startRates()) out[r.file] = dir.read(r.file);
        out["Tkst.krs"] = dir.read("Tkst.krs");
        return out;
    }
};

// Runs act once, from inside the dialog's own event loop, as soon as it is
// up and has the keyboard; a dialog act leaves open (a check failed) is
// closed, so that the test goes on.
void whenUp(QObject& owner, std::function<void(QDialog&)> act)
{
    auto* poll = new QTimer(&owner);
    QObject::connect(poll, &QTimer::timeout, &owner, [poll, act] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || d->objectName() != "rateDateDialog" || QGuiApplication::focusWindow() != d->windowHandle()) return;
        poll->stop();
        act(*d);
        if (d->isVisible()) d->reject();
    });
    poll->start(20);
}

QWindow* keyboard() { return QGuiApplication::focusWindow(); }

} // namespace

class DatedRatesGui : public QObject {
    Q_OBJECT

private slots:
    void servedDates_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("period"); // a RatePeriod
        QTest::addColumn<int>("status"); // of the server's answer
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("query");   // the request's, after /api/data/EXR/; "" for none sent
        QTest::addColumn<QString>("notices"); // upper line, "|", lower line
        QTest::addColumn<QString>("warning"); // "" where the fields are filled and the question comes
        QTest::addColumn<bool>("answerJa");

        const int day = int(RatePeriod::Day), month = int(RatePeriod::Month), year = int(RatePeriod::Year);
        const QString key = "USD+DKK+SEK+EUR+CHF.NOK.SP?";
        const QString csv = "&format=csvdata";
        const QString before = "øvre|nedre";
        const QByteArray headerOnly = QByteArray(bankHeader()) + "\n";
        std::vector<BankRow> eurDayBefore = decemberWeek();
        std::erase_if(eurDayBefore, [](const BankRow& r) { return r.code == "EUR" && r.date == "2025-12-12"; });
        const QByteArray whole = bytes(bankCsv(decemberWeek()));

        QTest::newRow("a weekday") << QDate(2025, 12, 12) << day << 200 << whole
                                   << "B." + key + "startPeriod=2025-11-28&endPeriod=2025-12-12" + csv
                                   << "Kurser fra Norges Bank 12.12.2025|" + blanks << "" << true;
        QTest::newRow("a Saturday, which uses Friday")
            << QDate(2025, 12, 13) << day << 200 << whole << "B." + key + "startPeriod=2025-11-29&endPeriod=2025-12-13" + csv
            << "Kurser fra Norges Bank 12.12.2025|Ingen kurs 13.12.2025; brukt 12.12.2025"
            << "" << false;
        QTest::newRow("17 May, which uses the 16th")
            << QDate(2024, 5, 17) << day << 200 << bytes(bankCsv(joined({ratesOn("2024-05-15", "9.9"), used("2024-05-16")})))
            << "B." + key + "startPeriod=2024-05-03&endPeriod=2024-05-17" + csv
            << "Kurser fra Norges Bank 16.05.2024|Ingen kurs 17.05.2024; brukt 16.05.2024"
            << "" << true;
        QTest::newRow("a month") << QDate(2025, 11, 20) << month << 200 << bytes(bankCsv(used("2025-11", "M")))
                                 << "M." + key + "startPeriod=2025-11&endPeriod=2025-11" + csv
                                 << "Snitt fra Norges Bank 11.2025|" + blanks << "" << true;
        QTest::newRow("a year") << QDate(2025, 3, 3) << year << 200 << bytes(bankCsv(used("2025", "A")))
                                << "A." + key + "startPeriod=2025&endPeriod=2025" + csv
                                << "Årssnitt fra Norges Bank 2025|" + blanks << "" << true;
        QTest::newRow("an average not yet published (HTTP 404)")
            << QDate(2025, 12, 31) << month << 404 << QByteArray("NoRecordsFound\n")
            << "M." + key + "startPeriod=2025-12&endPeriod=2025-12" + csv << before
            << "Norges Bank har ikke gjennomsnittet for 12.2025 ennå." << false;
        QTest::newRow("an average not yet published (no lines)")
            << QDate(2025, 12, 31) << year << 200 << headerOnly << "A." + key + "startPeriod=2025&endPeriod=2025" + csv << before
            << "Norges Bank har ikke gjennomsnittet for 2025 ennå." << false;
        QTest::newRow("the month not over: nothing asked") << QDate(2026, 1, 2) << month << 200 << whole << "" << before
                                                           << "Norges Bank har ikke gjennomsnittet for 01.2026 ennå." << false;
        QTest::newRow("no rate in the fortnight")
            << QDate(2025, 12, 13) << day << 200 << headerOnly << "B." + key + "startPeriod=2025-11-29&endPeriod=2025-12-13" + csv
            << before << "Norges Bank har ingen kurser fra 29.11.2025 til 13.12.2025." << false;
        QTest::newRow("no rate in the fortnight (HTTP 404)")
            << QDate(2025, 12, 13) << day << 404 << QByteArray("NoRecordsFound\n")
            << "B." + key + "startPeriod=2025-11-29&endPeriod=2025-12-13" + csv << before
            << "Norges Bank har ingen kurser fra 29.11.2025 til 13.12.2025." << false;
        QTest::newRow("the days differ between currencies")
            << QDate(2025, 12, 13) << day << 200 << bytes(bankCsv(eurDayBefore))
            << "B." + key + "startPeriod=2025-11-29&endPeriod=2025-12-13" + csv << before
            << "Kursen for EUR fra Norges Bank var ikke fra samme dag som de andre." << false;
        QTest::newRow("an average cut inside its last number")
            << QDate(2025, 11, 20) << month << 200 << bytes(bankCsv(used("2025-11", "M"))).chopped(3)
            << "M." + key + "startPeriod=2025-11&endPeriod=2025-11" + csv << before
            << "Svaret fra Norges Bank sluttet midt i en linje og var ikke helt." << false;
    }

    void servedDates()
    {
        QFETCH(QDate, date);
        QFETCH(int, period);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, query);
        QFETCH(QString, notices);
        QFETCH(QString, warning);
        QFETCH(bool, answerJa);

        ScriptedBoxes boxes;
        FixedClock clock;
        clock.time = newYear;
        ScriptedRateDate dialog;
        Fixture f(boxes, clock);
        f.w->rateFetch.rateDate = &dialog;
        f.server.answerWith(status == 200 ? LocalHttpServer::ok(body) : LocalHttpServer::status(status, "Not Found", body));
        f.w->form.type(f.w->form.get("Text18"), "øvre");
        f.w->form.type(f.w->form.get("Text19"), "nedre");
        const auto filesBefore = f.files();
        if (warning.isEmpty()) boxes.expect(answerJa ? BoxAnswer::Yes : BoxAnswer::No);

        dialog.answers.push_back(RateDate {date.year(), date.month(), date.day(), RatePeriod(period)});
        f.w->form.get("Text13").contextActions.at(1).run(-1);
        QTRY_VERIFY_WITH_TIMEOUT(!f.w->rateFetch.running(), 10000);

        QCOMPARE(f.server.targets, query.isEmpty() ? QStringList() : QStringList {"/api/data/EXR/" + query});
        QCOMPARE(filled.size(), qsizetype(startRates().size())); // a value for every currency
        for (size_t i = 0; i < startRates().size(); ++i)
            QCOMPARE(QString::fromStdString(f.text(startRates()[i].currency)),
                     warning.isEmpty() ? filled[qsizetype(i)] : QString(startRates()[i].record));
        QCOMPARE(QString::fromStdString(f.text("Text18") + "|" + f.text("Text19")), notices);
        QCOMPARE(boxes.shown.size(), size_t(1));
        QVERIFY(boxes.unexpected.empty());
        const ShownBox& box = boxes.shown[0];
        if (warning.isEmpty()) {
            QCOMPARE(box.title + "|" + box.text, std::string("Lagring av innskrevne kurser|") + question);
        } else {
            QCOMPARE(box.title, std::string("Kurser fra Norges Bank"));
            QCOMPARE(box.icon, BoxIcon::Exclamation);
            QCOMPARE(QString::fromStdString(box.text), warning + "\r\nKursfeltene er ikke endret.");
        }
        if (answerJa) {
            for (const StartRate& r : startRates()) QCOMPARE(f.dir.read(r.file), fitRecord(f.text(r.currency), 10));
            QCOMPARE(f.dir.read("nkrkurs.krs"), std::string("9.5145    "));
        } else {
            QCOMPARE(f.files(), filesBefore);
        }
    }

    // A user at the keyboard: Shift+F10 in a rate field, the entry, the
    // date typed, the month's average chosen with the arrow keys, Enter
    // for Hent, and J for Ja once the question has come and can be answered.
    void theMenuTheDialogAndJaByKeyboardAlone()
    {
        QtMessageBoxes boxes;
        FixedClock clock;
        clock.time = newYear;
        QtTimers timers;
        QtRateDateQuestion dialog;
        Fixture f(boxes, clock);
        f.w->rateFetch.timers = &timers;
        f.w->rateFetch.rateDate = &dialog;
        f.server.answerWith(LocalHttpServer::ok(bytes(bankCsv(used("2025-11", "M")))));
        FormView view(f.w->form);
        boxes.setParent(&view);
        dialog.setParent(&view);
        view.showForm();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QWidget* nkr = view.widgetFor(*f.w->rate(Currency::Nkr));
        QTest::mouseClick(view.windowHandle(), Qt::LeftButton, {}, nkr->mapTo(&view, nkr->rect().center()));
        QCOMPARE(f.w->form.focused(), f.w->rate(Currency::Nkr));

        struct {
            QString offered, entry;
            qint64 boxUpFor = -1;
            QStringList boxes;
        } seen;
        QObject owner;
        whenUp(owner, [&](QDialog& d) {
            seen.offered = d.findChild<QLineEdit*>("date")->text();
            for (char c : std::string("20.11.2025")) QTest::keyClick(keyboard(), c);
            QTest::keyClick(keyboard(), Qt::Key_Tab);
            QTest::keyClick(keyboard(), Qt::Key_Tab);
            QTest::keyClick(keyboard(), Qt::Key_Down);
            QTest::keyClick(keyboard(), Qt::Key_Return);
        });
        // The question takes no key in its first moment: J once it can.
        QElapsedTimer boxUp;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, &owner, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Only the question it waits for: any other box is the watchdog's.
            if (!box || keyboard() != box->windowHandle() || box->windowTitle() != "Lagring av innskrevne kurser") return;
            if (!boxUp.isValid()) boxUp.start();
            if (boxUp.elapsed() < QtMessageBoxes::keyGuardMs + 100) return;
            seen.boxes << box->windowTitle() + "|" + box->text();
            seen.boxUpFor = boxUp.elapsed();
            boxUp.invalidate();
            QTest::keyClick(keyboard(), Qt::Key_J);
        });
        answer.start(20);

        QTest::keyClick(view.windowHandle(), Qt::Key_F10, Qt::ShiftModifier);
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
        QTest::keyClick(keyboard(), Qt::Key_Up); // from the foot of the menu: its last entry
        seen.entry = menu->activeAction() ? menu->activeAction()->text() : QString();
        QTest::keyClick(keyboard(), Qt::Key_Return);

        QTRY_COMPARE_WITH_TIMEOUT(seen.boxes.size(), 1, 10000);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(seen.entry, QString("Hent kurser for en annen dato fra Norges Bank …"));
        QCOMPARE(seen.offered, QString("05.01.2026"));
        QCOMPARE(f.server.targets,
                 QStringList {"/api/data/EXR/M.USD+DKK+SEK+EUR+CHF.NOK.SP?startPeriod=2025-11&endPeriod=2025-11&format=csvdata"});
        QCOMPARE(seen.boxes[0], QString("Lagring av innskrevne kurser|") + question);
        auto shown = [&](Control* c) { return static_cast<QLineEdit*>(view.widgetFor(*c))->text(); };
        QCOMPARE(shown(f.w->upperNotice), QString("Snitt fra Norges Bank 11.2025"));
        QCOMPARE(shown(f.w->lowerNotice), blanks);
        QCOMPARE(filled.size(), qsizetype(startRates().size())); // a value for every currency
        for (size_t i = 0; i < startRates().size(); ++i)
            if (startRates()[i].currency != Currency::Free) // keeps its own rate
                QCOMPARE(shown(f.w->rate(startRates()[i].currency)), filled[qsizetype(i)]);
        for (const StartRate& r : startRates()) QCOMPARE(f.dir.read(r.file), fitRecord(f.text(r.currency), 10));
        QCOMPARE(f.dir.read("dkkurs.krs"), std::string("6.50608589"));
        // Back where the user was, and nothing else asked.
        QCOMPARE(f.w->form.focused(), f.w->rate(Currency::Nkr));
        QTRY_COMPARE(QApplication::focusWidget(), nkr);
        QCOMPARE(seen.boxes.size(), 1);
    }
};

QTEST_MAIN(DatedRatesGui)
#include "dated_rates_gui_test.moc"
