// SPDX-License-Identifier: GPL-3.0-or-later
// Today's rates fetched over the real web client from a server this test
// runs on 127.0.0.1, answering in the bank's CSV form, well and badly; and
// the whole way through the real window: right click, menu entry, busy
// pointer, question answered Ja, rate files written.
#include "common/codepage.h"
#include "converter/rate_fetch.h"
#include "gui/local_http_server.h"
#include "mainwindow/main_window.h"
#include "qtview/form_view.h"
#include "qtview/qt_services.h"
#include "qtview/qt_web_client.h"
#include "support/bank_replies.h"
#include "support/fakes.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace valkalk;
using namespace valkalk::test;

namespace {

// The rate files the program starts with, by field.
const struct { const char* field; const char* file; const char* record; } startRates[] = {
    {"Text13", "nkrkurs.krs", "6.5       "}, {"Text7", "dkkurs.krs", "5.5       "},
    {"Text8", "svkurs.krs", "7.1       "},  {"Text9", "eukurs.krs", "0.92      "},
    {"Text11", "chfkurs.krs", "0.88      "}, {"Text15", "frikurs.krs", "7.77      "},
};
const char* const question = "Endringer i kursfeltet. Vil du lagre ny verdi? ";

QByteArray bytes(const std::string& s) { return QByteArray::fromStdString(s); }

struct Fixture {
    TempDir dir;
    LocalHttpServer server;
    std::unique_ptr<QtWebClient> web;
    std::unique_ptr<MainWindow> w;

    Fixture(MessageBoxes& boxes, Clock& clock, MousePointer& pointer, const std::string& freeName, int timeoutMs,
            const QString& base)
    {
        for (const auto& r : startRates) dir.write(r.file, r.record);
        dir.write("Tkst.krs", fitRecord(freeName, 10));
        qputenv("VALKALK_RATES_URL", base.isEmpty() ? server.base().toUtf8() : base.toUtf8());
        web = std::make_unique<QtWebClient>(timeoutMs);
        w = makeMainWindow(dir.path(), boxes, clock);
        startUp(*w);
        w->web = web.get();
        w->pointer = &pointer;
    }
    std::string text(const char* name) { return w->form.get(name).text; }
    std::map<std::string, std::string> files()
    {
        std::map<std::string, std::string> out;
        for (const auto& r : startRates) out[r.file] = dir.read(r.file);
        out["Tkst.krs"] = dir.read("Tkst.krs");
        return out;
    }
};

// Clicks a button of the next message box once it is up, and keeps what it said.
struct BoxAnswerer {
    QStringList seen;
    // Ja is the default button of a question, Nei its escape button.
    explicit BoxAnswerer(bool ja)
    {
        auto* timer = new QTimer(&owner);
        QObject::connect(timer, &QTimer::timeout, &owner, [this, ja] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box->property("answered").toBool()) return;
            box->setProperty("answered", true);
            seen << box->windowTitle() + "|" + box->text();
            QAbstractButton* b = ja ? box->defaultButton() : box->escapeButton();
            if (b) b->click();
            else box->reject();
        });
        timer->start(20);
    }
    QObject owner;
};

} // namespace

class BankRatesGui : public QObject {
    Q_OBJECT

private slots:
    void servedReplies_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("freeName");
        QTest::addColumn<bool>("answerJa");
        QTest::addColumn<QStringList>("fields"); // Text13 Text7 Text8 Text9 Text11 Text15; "" for as it was
        QTest::addColumn<QString>("notice");     // upper line, then "|" and the lower
        QTest::addColumn<QString>("warning");    // "" where the save question comes

        const QStringList day {"9.5145", "6.50608589", "9.66233371", "0.85921344", "0.80053344", ""};
        const QString fetched = "Kurser fra Norges Bank 07.08.2026|" + QString(30, ' ');
        const QString before = "øvre|nedre";
        QTest::newRow("normal day, DKK and SEK per 100, Ja") << 0 << "" << true << day << fetched << "";
        QTest::newRow("normal day, Nei") << 0 << "" << false << day << fetched << "";
        QTest::newRow("free currency per 100 and quoted, Ja")
            << 1 << "jpy" << true << QStringList {day.mid(0, 5) << "147.729214"} << fetched << "";
        QTest::newRow("free currency not quoted, Ja")
            << 0 << "XYZ" << true << day << "Kurser fra Norges Bank 07.08.2026|Norges Bank har ingen kurs for XYZ"
            << "";
        QTest::newRow("HTTP 500") << 2 << "" << false << QStringList() << before
                                  << "Norges Bank svarte med en feil (HTTP 500).";
        QTest::newRow("slow server past the time-out") << 3 << "" << false << QStringList() << before
                                                       << "Norges Bank svarte ikke i tide.";
        QTest::newRow("truncated body") << 4 << "" << false << QStringList() << before
                                        << "Forbindelsen med Norges Bank ble brutt før svaret var kommet fram.";
        QTest::newRow("HTML error page") << 5 << "" << false << QStringList() << before
                                         << "Svaret fra Norges Bank var ikke kurser i det formatet programmet kjenner.";
        QTest::newRow("10 MB body") << 6 << "" << false << QStringList() << before
                                    << "Svaret fra Norges Bank var mye større enn en kursliste, og ble avbrutt.";
        QTest::newRow("zero rate") << 7 << "" << false << QStringList() << before
                                   << "Norges Bank oppga kursen for SEK som 0.";
        QTest::newRow("nothing listening") << 8 << "" << false << QStringList() << before
                                           << "Fikk ikke kontakt med Norges Bank. Er maskinen koblet til Internett?";
    }

    void servedReplies()
    {
        QFETCH(int, kind);
        QFETCH(QString, freeName);
        QFETCH(bool, answerJa);
        QFETCH(QStringList, fields);
        QFETCH(QString, notice);
        QFETCH(QString, warning);

        ScriptedBoxes boxes;
        FixedClock clock;
        RecordingPointer pointer;
        Fixture f(boxes, clock, pointer, freeName.toStdString(), kind == 3 ? 400 : 10000,
                  kind == 8 ? LocalHttpServer::deadBase() : QString());
        std::vector<BankRow> rows = normalDay();
        if (kind == 1) rows.push_back({"JPY", "Japanese yen", 2, "6.4405"});
        if (kind == 7) rows = dayWith("SEK", "0");
        const QByteArray csv = bytes(bankCsv(rows));
        const QByteArray html = "<!DOCTYPE html>\n<html><head><title>Feil</title></head><body>Tjenesten er nede</body></html>\n";
        QByteArray flood;
        while (kind == 6 && flood.size() < 10 * 1024 * 1024) flood += csv;
        const LocalHttpServer::Answer answers[] = {
            LocalHttpServer::ok(csv),
            LocalHttpServer::ok(csv),
            LocalHttpServer::status(500, "Internal Server Error", html),
            {LocalHttpServer::ok(csv).head, csv, LocalHttpServer::Mode::Trickle},
            {LocalHttpServer::ok(csv).head, csv, LocalHttpServer::Mode::Cut},
            LocalHttpServer::ok(html, "text/html"),
            LocalHttpServer::unbounded(flood),
            LocalHttpServer::ok(csv),
            {},
        };
        f.server.answerWith(answers[kind]);

        f.w->form.type(f.w->form.get("Text18"), "øvre");
        f.w->form.type(f.w->form.get("Text19"), "nedre");
        const auto filesBefore = f.files();
        if (warning.isEmpty()) boxes.expect(answerJa ? BoxAnswer::Yes : BoxAnswer::No);

        fetchTodaysRates(*f.w);
        QVERIFY(f.w->fetchingRates);
        QTRY_VERIFY_WITH_TIMEOUT(!f.w->fetchingRates, 10000);

        if (kind != 8) {
            const QString key = "USD+DKK+SEK+EUR+CHF" + (freeName.isEmpty() ? "" : "+" + freeName.toUpper());
            QCOMPARE(f.server.targets, QStringList {"/api/data/EXR/B." + key + ".NOK.SP?format=csv&lastNObservations=1&locale=en"});
        }
        QCOMPARE(pointer.shapes, (std::vector {PointerShape::Busy, PointerShape::Default}));
        for (int i = 0; i < 6; ++i) {
            const std::string expected = fields.value(i).isEmpty() ? startRates[i].record : fields[i].toStdString();
            QCOMPARE(f.text(startRates[i].field), expected);
        }
        QCOMPARE(QString::fromStdString(f.text("Text18") + "|" + f.text("Text19")), notice);

        QCOMPARE(boxes.shown.size(), size_t(1));
        QVERIFY(boxes.unexpected.empty());
        const ShownBox& box = boxes.shown[0];
        if (warning.isEmpty()) {
            QCOMPARE(box.title, std::string("Lagring av innskrevne kurser"));
            QCOMPARE(box.text, std::string(question));
        } else {
            QCOMPARE(box.title, std::string("Kurser fra Norges Bank"));
            QCOMPARE(box.icon, BoxIcon::Exclamation);
            QCOMPARE(QString::fromStdString(box.text), warning + "\r\nKursfeltene er ikke endret.");
        }

        auto filesAfter = f.files();
        if (answerJa) {
            for (const auto& r : startRates) QCOMPARE(filesAfter[r.file], fitRecord(f.text(r.field), 10));
            QCOMPARE(filesAfter["dkkurs.krs"], std::string("6.50608589"));
        } else {
            QCOMPARE(filesAfter, filesBefore);
        }
    }

    void theContextMenuFetchesInARealWindow()
    {
        QtMessageBoxes boxes;
        FixedClock clock;
        QtMousePointer pointer;
        Fixture f(boxes, clock, pointer, "", 10000, {});
        f.server.answerWith({LocalHttpServer::ok(bytes(bankCsv(normalDay()))).head, bytes(bankCsv(normalDay())),
                             LocalHttpServer::Mode::Hold});
        FormView view(f.w->form);
        boxes.setParent(&view);
        view.showForm();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QWindow* window = view.windowHandle();
        auto at = [&](const char* name) {
            QWidget* wd = view.widgetFor(f.w->form.get(name));
            return wd->mapTo(&view, wd->rect().center());
        };
        BoxAnswerer ja(true);

        // The focus in a rate field: a focus move would ask the save question.
        QTest::mouseClick(window, Qt::LeftButton, {}, at("Text13"));
        QCOMPARE(f.w->form.focused(), f.w->rate(Currency::Nkr));
        QTest::mouseClick(window, Qt::RightButton, {}, at("Text7"));
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
        QCOMPARE(f.w->form.focused(), f.w->rate(Currency::Nkr));
        QVERIFY(ja.seen.isEmpty());
        const QList<QAction*> entries = menu->actions();
        QVERIFY(entries.size() > 3); // the field's own entries first
        QVERIFY(entries[entries.size() - 2]->isSeparator());
        // Ctrl is "=" in this window: the field's entries name no Ctrl shortcut.
        for (QAction* a : entries) QVERIFY2(!a->text().contains('\t'), qPrintable(a->text()));
        QCOMPARE(entries.last()->text(), QString("Hent dagens kurser fra Norges Bank"));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entries.last()).center());

        // Working: busy pointer, the notice line says so, the window goes on.
        QTRY_COMPARE(f.server.targets.size(), 1);
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
        auto* upper = static_cast<QLineEdit*>(view.widgetFor(*f.w->upperNotice));
        QCOMPARE(upper->text(), QString("Henter kurser fra Norges Bank ..."));
        QTest::keyClick(window, Qt::Key_1);
        QCOMPARE(f.text("Text13"), std::string("6.5       1"));
        QVERIFY(ja.seen.isEmpty());

        f.server.release();
        QTRY_COMPARE(ja.seen.size(), 1);
        QCOMPARE(ja.seen[0], QString("Lagring av innskrevne kurser|") + question);
        QCOMPARE(f.dir.read("dkkurs.krs"), std::string("6.50608589"));
        // The rate typed meanwhile is kept, and saved as typed.
        QCOMPARE(f.text("Text13"), std::string("6.5       1"));
        QCOMPARE(f.dir.read("nkrkurs.krs"), std::string("6.51      "));
        QCOMPARE(f.text("Text19"), std::string("Innskrevet kurs beholdt: NKR"));
        QCOMPARE(static_cast<QLineEdit*>(view.widgetFor(*f.w->rate(Currency::Sek)))->text(), QString("9.66233371"));
        QCOMPARE(upper->text(), QString("Kurser fra Norges Bank 07.08.2026"));
        QVERIFY(!QApplication::overrideCursor());

        // On the label, the entry stands alone.
        QTest::mouseClick(window, Qt::RightButton, {}, at("Label11"));
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions()[0]->text(), QString("Hent dagens kurser fra Norges Bank"));
        menu->close();
        QCOMPARE(ja.seen.size(), 1);
        QCOMPARE(f.server.targets.size(), 1);
    }
};

QTEST_MAIN(BankRatesGui)
#include "bank_rates_gui_test.moc"
