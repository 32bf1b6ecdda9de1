// SPDX-License-Identifier: GPL-3.0-or-later
// Today's rates fetched over the real web client from a server this test
// runs on 127.0.0.1, answering in the bank's CSV form, well and badly; and
// the whole way through the real window: right click, menu entry, busy
// pointer, question answered Ja, rate files written.
#include "common/codepage.h"
#include "converter/rate_fetch.h"
#include "forms/virtual_keys.h"
#include "gui/local_http_server.h"
#include "qtview/accessibility.h"
#include "qtview/form_view.h"
#include "qtview/qt_services.h"
#include "qtview/qt_web_client.h"
#include "support/bank_replies.h"
#include "support/fakes.h"
#include "support/start_rates.h"
#include "window/window_model.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

using namespace valkalk;
using namespace valkalk::test;

namespace {

const char* const question = "Endringer i kursfeltet. Vil du lagre ny verdi? ";

QByteArray bytes(const std::string& s) { return QByteArray::fromStdString(s); }

struct Fixture {
    TempDir dir;
    LocalHttpServer server;
    std::unique_ptr<QtWebClient> web;
    std::unique_ptr<WindowModel> w;

    Fixture(MessageBoxes& boxes, Clock& clock, MousePointer& pointer, const std::string& freeName, int timeoutMs,
            const QString& base)
    {
        for (const StartRate& r : startRates()) dir.write(r.file, r.record);
        dir.write("Tkst.krs", fitRecord(freeName, 10));
        qputenv("VALKALK_RATES_URL", base.isEmpty() ? server.base().toUtf8() : base.toUtf8());
        web = std::make_unique<QtWebClient>(timeoutMs);
        w = makeWindowModel(dir.path(), boxes, clock);
        startUp(*w);
        w->rateFetch.web = web.get();
        w->rateFetch.pointer = &pointer;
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

enum Served {
    Normal,
    WithYen,
    Status500,
    Trickled,
    Broken,
    Html,
    Flood,
    ZeroSek,
    Nobody,
    HugeUsd,
    UnitMult9,
    February31,
    Year1999,
    Year2099,
    UsdTwice,
    CutShortLength,
    CutClosed,
    Chunked,
    ChunkedCutInValue,
    ChunkedCutAtLineEnd,
    LengthCutAtLineEnd,
    DkkPerOne,
};

// What the test's server answers for each kind of reply.
LocalHttpServer::Answer served(Served kind)
{
    std::vector<BankRow> rows = normalDay();
    if (kind == WithYen) rows.push_back({"JPY", 2, "6.4405"});
    if (kind == ZeroSek) rows = dayWith("SEK", "0");
    if (kind == HugeUsd) rows = dayWith("USD", "1" + std::string(22, '0'));
    if (kind == UnitMult9) rows[0].unitMult = 9;
    if (kind == February31) rows = dayWith("USD", "9.5145", "2026-02-31");
    for (BankRow& r : rows) {
        if (kind == Year1999) r.date = "1999-08-06";
        if (kind == Year2099) r.date = "2099-08-07";
    }
    if (kind == UsdTwice) rows.push_back({"USD", 0, "1"});
    if (kind == DkkPerOne) rows[1].unitMult = 0; // 146.24 NOK for one krone
    const QByteArray csv = bytes(bankCsv(rows));
    // After the header and three whole lines: only the framing tells.
    const int lineEnd = int(csv.indexOf('\n', csv.indexOf('\n', csv.indexOf('\n', csv.indexOf('\n') + 1) + 1) + 1)) + 1;
    const QByteArray html = "<!DOCTYPE html>\n<html><head><title>Feil</title></head><body>Tjenesten er nede</body></html>\n";
    // CHF's 11.8852 read as 11.88: the server says honestly how much it sends.
    const QByteArray cut = csv.left(csv.size() - 3);
    QByteArray flood;
    switch (kind) {
    case Status500: return LocalHttpServer::status(500, "Internal Server Error", html);
    case Trickled: return {LocalHttpServer::ok(csv).head, csv, LocalHttpServer::Mode::Trickle};
    case Broken: return LocalHttpServer::cutOff(csv, int(csv.size()) - 3);
    case LengthCutAtLineEnd: return LocalHttpServer::cutOff(csv, lineEnd);
    case Chunked: return LocalHttpServer::chunked(csv);
    case ChunkedCutInValue: return LocalHttpServer::chunked(csv, int(csv.size()) - 3);
    case ChunkedCutAtLineEnd: return LocalHttpServer::chunked(csv, lineEnd);
    case Html: return LocalHttpServer::ok(html, "text/html");
    case Flood:
        while (flood.size() < 10 * 1024 * 1024) flood += csv;
        return LocalHttpServer::unbounded(flood);
    case Nobody: return {};
    case CutShortLength: return LocalHttpServer::ok(cut);
    case CutClosed: return LocalHttpServer::unbounded(cut);
    default: return LocalHttpServer::ok(csv);
    }
}

// A certificate and key of the test's own, which no one has signed.
std::pair<QByteArray, QByteArray> selfSigned()
{
    QTemporaryDir dir;
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                              dir.filePath("key.pem"), "-out", dir.filePath("cert.pem"), "-days", "2", "-subj", "/CN=127.0.0.1",
                              "-addext", "subjectAltName=IP:127.0.0.1"});
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) return {};
    QFile cert(dir.filePath("cert.pem")), key(dir.filePath("key.pem"));
    if (!cert.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly)) return {};
    return {cert.readAll(), key.readAll()};
}

// Clicks a button of the next question once it is up, and keeps what it
// said. It answers only the question it is there for; any other box is
// left to the watchdog, which fails the test and names the box.
struct BoxAnswerer {
    QStringList seen;
    // Ja is the default button of a question, Nei its escape button.
    explicit BoxAnswerer(bool ja, QString title = "Lagring av innskrevne kurser")
    {
        auto* timer = new QTimer(&owner);
        QObject::connect(timer, &QTimer::timeout, &owner, [this, ja, title] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box->property("answered").toBool() || box->windowTitle() != title) return;
            box->setProperty("answered", true);
            seen << box->windowTitle() + "|" + box->text();
            QAbstractButton* b = ja ? box->defaultButton() : box->escapeButton();
            if (b)
                b->click();
            else
                box->reject();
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
        QTest::addColumn<int>("kind"); // a Served
        QTest::addColumn<QString>("freeName");
        QTest::addColumn<bool>("answerJa");
        QTest::addColumn<QStringList>("fields"); // Text13 Text7 Text8 Text9 Text11 Text15; "" for as it was
        QTest::addColumn<QString>("notice");     // upper line, then "|" and the lower
        QTest::addColumn<QString>("warning");    // "" where the save question comes

        const QStringList day {"9.5145", "6.50608589", "9.66233371", "0.85921344", "0.80053344", ""};
        const QString fetched = "Kurser fra Norges Bank 07.08.2026|" + QString(30, ' ');
        const QString before = "øvre|nedre";
        auto refused = [&](const char* row, Served kind, const QString& why) {
            QTest::newRow(row) << int(kind) << "" << false << QStringList() << before << why;
        };
        QTest::newRow("normal day, DKK and SEK per 100, Ja") << int(Normal) << "" << true << day << fetched << "";
        QTest::newRow("normal day, Nei") << int(Normal) << "" << false << day << fetched << "";
        QTest::newRow("normal day in chunks, as the bank's CDN sends it") << int(Chunked) << "" << false << day << fetched << "";
        QTest::newRow("free currency per 100 and quoted, Ja")
            << int(WithYen) << "jpy" << true << QStringList {day.mid(0, 5) << "147.729214"} << fetched << "";
        QTest::newRow("free currency not quoted, Ja")
            << int(Normal) << "XYZ" << true << day << "Kurser fra Norges Bank 07.08.2026|Norges Bank har ingen kurs for XYZ"
            << "";
        QTest::newRow("free currency the bank has none for today, Ja")
            << int(Normal) << "ISK" << true << day << "Kurser fra Norges Bank 07.08.2026|Norges Bank har ingen kurs for ISK"
            << "";
        refused("HTTP 500", Status500, "Norges Bank svarte med en feil (HTTP 500).");
        refused("slow server past the time-out", Trickled, "Norges Bank svarte ikke i tide.");
        const QString broken = "Forbindelsen med Norges Bank ble brutt før svaret var kommet fram.";
        refused("Content-Length, cut inside a value", Broken, broken);
        refused("Content-Length, cut at a line's end", LengthCutAtLineEnd, broken);
        refused("chunked, cut inside a value", ChunkedCutInValue, broken);
        refused("chunked, cut at a line's end", ChunkedCutAtLineEnd, broken);
        refused("DKK per 1", DkkPerOne,
                "Svaret fra Norges Bank oppga kursen for DKK per 1 (UNIT_MULT 0), men Norges Bank noterer DKK per 100.");
        refused("HTML error page", Html, "Svaret fra Norges Bank var ikke kurser i det formatet programmet kjenner.");
        refused("10 MB body", Flood, "Svaret fra Norges Bank var mye større enn en kursliste, og ble avbrutt.");
        refused("zero rate", ZeroSek, "Norges Bank oppga kursen for SEK som 0.");
        refused("nothing listening", Nobody, "Fikk ikke kontakt med Norges Bank. Er maskinen koblet til Internett?");
        refused("USD = 10^22 NOK", HugeUsd, "Norges Bank oppga en kurs for USD som ligger langt utenfor det en kurs kan være.");
        refused("UNIT_MULT 9", UnitMult9, "Svaret fra Norges Bank oppga en ukjent enhet for USD.");
        refused("31 February", February31, "Svaret fra Norges Bank ga kursen for USD datoen 2026-02-31, som ikke kan stemme.");
        refused("rates of 1999", Year1999, "Kursene fra Norges Bank er fra 06.08.1999, mer enn 14 dager gamle.");
        refused("rates of 2099", Year2099, "Svaret fra Norges Bank ga kursen for USD datoen 2099-08-07, som ikke kan stemme.");
        refused("USD twice", UsdTwice, "Svaret fra Norges Bank hadde kursen for USD mer enn én gang.");
        refused("cut inside the last number, honest Content-Length", CutShortLength,
                "Svaret fra Norges Bank sluttet midt i en linje og var ikke helt.");
        refused("cut inside the last number, no length, closed", CutClosed,
                "Svaret fra Norges Bank sluttet midt i en linje og var ikke helt.");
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
        clock.time = rateDay;
        RecordingPointer pointer;
        Fixture f(boxes, clock, pointer, freeName.toStdString(), kind == Trickled ? 400 : 10000,
                  kind == Nobody ? LocalHttpServer::deadBase() : QString());
        f.server.answerWith(served(Served(kind)));

        f.w->form.type(f.w->form.get("Text18"), "øvre");
        f.w->form.type(f.w->form.get("Text19"), "nedre");
        const auto filesBefore = f.files();
        if (warning.isEmpty()) boxes.expect(answerJa ? BoxAnswer::Yes : BoxAnswer::No);

        f.w->rateFetch.fetchToday();
        QVERIFY(f.w->rateFetch.running());
        QTRY_VERIFY_WITH_TIMEOUT(!f.w->rateFetch.running(), 10000);

        if (kind != Nobody) {
            const QString key = "/api/data/EXR/B.USD+DKK+SEK+EUR+CHF";
            const QString query = ".NOK.SP?format=csvdata&lastNObservations=1";
            const bool quoted = !freeName.isEmpty() && freeName != "XYZ"; // no code the bank quotes
            QCOMPARE(f.server.targets, QStringList {key + (quoted ? "+" + freeName.toUpper() : "") + query});
        }
        QCOMPARE(pointer.shapes, (std::vector {PointerShape::Busy, PointerShape::Default}));
        QVERIFY(fields.size() <= qsizetype(startRates().size()));
        for (size_t i = 0; i < startRates().size(); ++i) {
            const StartRate& r = startRates()[i];
            const QString field = fields.value(qsizetype(i));
            QCOMPARE(f.text(r.currency), field.isEmpty() ? std::string(r.record) : field.toStdString());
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
            for (const StartRate& r : startRates()) QCOMPARE(filesAfter[r.file], fitRecord(f.text(r.currency), 10));
            QCOMPARE(filesAfter["dkkurs.krs"], std::string("6.50608589"));
        } else {
            QCOMPARE(filesAfter, filesBefore);
        }
    }

    // Only the server asked, and only one that can be trusted: anything
    // else is refused with the server named, and nothing changes.
    void untrustedServers_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("self-signed certificate") << "tls";
        QTest::newRow("redirect to another port") << "port";
        QTest::newRow("redirect to https on the same port") << "scheme";
        QTest::newRow("http:// to another machine") << "http";
    }

    void untrustedServers()
    {
        QFETCH(QString, way);
        ScriptedBoxes boxes;
        FixedClock clock;
        clock.time = rateDay;
        RecordingPointer pointer;
        LocalHttpServer other;
        std::unique_ptr<LocalHttpServer> tls;
        QString base;
        if (way == "tls") {
            const auto [certificate, key] = selfSigned();
            QVERIFY(!certificate.isEmpty());
            tls = std::make_unique<LocalHttpServer>(certificate, key);
            base = tls->base();
        }
        if (way == "http") base = "http://speil.example.no/api";
        Fixture f(boxes, clock, pointer, "", 10000, base);
        const QByteArray csv = bytes(bankCsv(normalDay()));
        other.answerWith(LocalHttpServer::ok(csv));
        f.server.answerWith(
            LocalHttpServer::redirect(way == "port" ? other.base() + "/data/kurser.csv"
                                                    : QString("https://127.0.0.1:%1/api/data/kurser.csv").arg(f.server.port())));
        if (tls) tls->answerWith(LocalHttpServer::ok(csv));
        const QString server = way == "tls"    ? QString("127.0.0.1:%1").arg(tls->port())
                               : way == "port" ? QString("127.0.0.1:%1").arg(other.port())
                               : way == "http" ? QString("speil.example.no")
                                               : QString("127.0.0.1:%1").arg(f.server.port());
        const QString warning =
            way == "tls"    ? "Sertifikatet til serveren " + server + " kunne ikke godkjennes, så forbindelsen ble ikke brukt."
            : way == "http" ? "Adressen i VALKALK_RATES_URL, http://speil.example.no/api, bruker http:// til en annen maskin (" +
                                  server + "). Kurser hentes bare med https://, så ingen underveis kan endre dem."
                            : "Svaret ville sende programmet videre til " + server +
                                  ". Kurser hentes bare fra den serveren programmet spurte.";

        f.w->form.type(f.w->form.get("Text18"), "øvre");
        f.w->form.type(f.w->form.get("Text19"), "nedre");
        const auto filesBefore = f.files();
        f.w->rateFetch.fetchToday();
        QTRY_VERIFY_WITH_TIMEOUT(!f.w->rateFetch.running(), 10000);

        QCOMPARE(boxes.shown.size(), size_t(1));
        QCOMPARE(QString::fromStdString(boxes.shown[0].text), warning + "\r\nKursfeltene er ikke endret.");
        QCOMPARE(boxes.shown[0].title, std::string("Kurser fra Norges Bank"));
        QVERIFY(other.targets.isEmpty());
        for (const StartRate& r : startRates()) QCOMPARE(f.text(r.currency), std::string(r.record));
        QCOMPARE(f.text("Text16"), std::string(10, ' '));
        QCOMPARE(f.text("Text18") + "|" + f.text("Text19"), std::string("øvre|nedre"));
        QCOMPARE(f.files(), filesBefore);
        if (way == "http") QVERIFY(pointer.shapes.empty()); // nothing was tried
    }

    void aRedirectWithinTheServerIsFollowed()
    {
        ScriptedBoxes boxes;
        FixedClock clock;
        clock.time = rateDay;
        RecordingPointer pointer;
        Fixture f(boxes, clock, pointer, "", 10000, {});
        f.server.answerWith(LocalHttpServer::redirect("/speil/kurser.csv"));
        f.server.answerAt("/speil/kurser.csv", LocalHttpServer::ok(bytes(bankCsv(normalDay()))));
        boxes.expect(BoxAnswer::No);
        f.w->rateFetch.fetchToday();
        QTRY_VERIFY_WITH_TIMEOUT(!f.w->rateFetch.running(), 10000);
        QCOMPARE(f.server.targets.size(), 2);
        QCOMPARE(f.text("Text13"), std::string("9.5145"));
        QCOMPARE(boxes.shown.size(), size_t(1));
        QCOMPARE(boxes.shown[0].title, std::string("Lagring av innskrevne kurser"));
    }

    // The server answers every request from the rows recorded from the
    // live service, as it sent them (chunked), on the day they were
    // recorded: every field right to the digit, the notice lines read back
    // whole in the window, and after a restart where the saved rates came from.
    void theRecordedReplyFillsEveryFieldToTheDigit()
    {
        QtMessageBoxes boxes;
        FixedClock clock;
        clock.time = {2026, 3, 24, 17, 5, 0};
        QtMousePointer pointer;
        Fixture f(boxes, clock, pointer, "GBP", 10000, {});
        f.server.respond = [](const QString& target) {
            return LocalHttpServer::chunked(bytes(recordedReply(target.toStdString())));
        };
        FormView view(f.w->form);
        boxes.setParent(&view);
        view.showForm();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto* upper = static_cast<QLineEdit*>(view.widgetFor(*f.w->upperNotice));
        auto* lower = static_cast<QLineEdit*>(view.widgetFor(*f.w->lowerNotice));
        // Read back whole: the text as the model has it, and inside its room.
        auto readWhole = [&](QLineEdit* line) {
            const int room = line->contentsRect().width() - 2 * 2 - 1; // a line edit's margins and cursor
            return line->text().toStdString() == f.w->form.get(line == upper ? "Text18" : "Text19").text &&
                   line->fontMetrics().horizontalAdvance(line->text()) <= room;
        };

        // clang-format off
        const struct { std::optional<RateDate> asked; const char* target; QStringList fields; const char* source; } fetches[] = {
            {std::nullopt, "/api/data/EXR/B.USD+DKK+SEK+EUR+CHF+GBP.NOK.SP?format=csvdata&lastNObservations=1",
             {"9.7049", "6.45616019", "9.35321897", "0.86415565", "0.79026913", "0.74784813"}, "Kurser fra Norges Bank 24.03.2026"},
            {RateDate {2026, 3, 23, RatePeriod::Day},
             "/api/data/EXR/B.USD+DKK+SEK+EUR+CHF+GBP.NOK.SP?startPeriod=2026-03-09&endPeriod=2026-03-23&format=csvdata",
             {"9.7318", "6.44319386", "9.34222905", "0.86236597", "0.78682136", "0.74525781"}, "Kurser fra Norges Bank 23.03.2026"},
        };
        // clang-format on
        for (const auto& fetch : fetches) {
            BoxAnswerer ja(true);
            f.server.targets.clear();
            if (fetch.asked)
                f.w->rateFetch.fetchOf(*fetch.asked);
            else
                f.w->rateFetch.fetchToday();
            QTRY_COMPARE_WITH_TIMEOUT(ja.seen.size(), 1, 10000);
            QCOMPARE(ja.seen[0], QString("Lagring av innskrevne kurser|") + question);
            QCOMPARE(f.server.targets, QStringList {fetch.target});
            QCOMPARE(fetch.fields.size(), qsizetype(startRates().size())); // a value for every currency
            for (size_t i = 0; i < startRates().size(); ++i)
                QCOMPARE(QString::fromStdString(f.text(startRates()[i].currency)), fetch.fields[qsizetype(i)]);
            QCOMPARE(upper->text(), QString(fetch.source));
            QVERIFY(readWhole(upper) && readWhole(lower));
            QCOMPARE(f.dir.read("eukurs.krs"), fitRecord(fetch.fields[3].toStdString(), 10));
            // Answered, the rates filled are read out.
            QTRY_COMPARE(
                view.findChild<Announcer*>()->said(),
                QString("Kurser for 1 USD: NKR %1, DKK %2, SEK %3, EUR %4, CHF %5, GBP %6")
                    .arg(fetch.fields[0], fetch.fields[1], fetch.fields[2], fetch.fields[3], fetch.fields[4], fetch.fields[5]));
        }

        // Every note a fetch can leave, alone and together, at its widest
        // (W is the widest letter a code can have), read back whole.
        const std::vector<std::string> kept[] = {{}, {"NKR", "WWW"}, {"NKR", "DKK", "SEK", "EUR", "CHF"}};
        for (const FreeRate free :
             {FreeRate::NotAsked, FreeRate::NotQuoted, FreeRate::OnlyOlder, FreeRate::Unusable, FreeRate::Renamed})
            for (const bool otherDay : {false, true})
                for (const auto& codes : kept) {
                    BankRates r;
                    r.source = "Kurser fra Norges Bank 28.12.2025";
                    r.asked = otherDay ? "29.12.2025" : "";
                    r.otherDay = otherDay ? "Ingen kurs 29.12.2025; brukt 28.12.2025" : "";
                    r.free = free;
                    r.freeCode = "WWW";
                    r.freeLast = "28.11.2025";
                    const FetchNotices n = fetchNotices(r, codes, false);
                    f.w->notices.setUpper(n.upper);
                    f.w->notices.setLower(n.lower);
                    QVERIFY2(readWhole(upper) && readWhole(lower), (n.upper + " | " + n.lower).c_str());
                }

        // The next start says where the saved rates came from.
        view.hide();
        auto next = makeWindowModel(f.dir.path(), boxes, clock);
        startUp(*next);
        FormView nextView(next->form);
        nextView.showForm();
        QVERIFY(QTest::qWaitForWindowExposed(&nextView));
        QCOMPARE(static_cast<QLineEdit*>(nextView.widgetFor(*next->upperNotice))->text(),
                 QString("Kurser fra Norges Bank 23.03.2026"));
        QCOMPARE(nextView.widgetFor(*next->ratesHeading)->toolTip(),
                 QString("Kurser fra Norges Bank 23.03.2026, hentet 24.03.2026 kl. 17.05.\n") + fetchRatesHint);
    }

    // A new user asks for the rates and goes on adding on the keypad while
    // the reply comes in. The question waits until the typing stops; once
    // it is open, keypad keys still work the calculator behind it, in
    // order, as if it were not there (keypad Enter answers nothing), and
    // nothing is saved unasked.
    void keypadKeysWorkTheCalculatorBeforeAndBehindTheQuestion()
    {
        QtMessageBoxes boxes;
        FixedClock clock;
        clock.time = rateDay;
        QtMousePointer pointer;
        // The fetch's clock stands still while the user types, however slow
        // the machine, and moves on only where the user pauses.
        struct : QtTimers {
            std::int64_t nowMs() override { return now; }
            std::int64_t now = 0;
        } timers;
        Fixture f(boxes, clock, pointer, "", 10000, {});
        f.w->rateFetch.timers = &timers;
        const QByteArray csv = bytes(bankCsv(normalDay()));
        f.server.answerWith({LocalHttpServer::ok(csv).head, csv, LocalHttpServer::Mode::Hold});
        FormView view(f.w->form);
        boxes.setParent(&view);
        view.showForm();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const auto filesBefore = f.files();

        // The same keys in a window that fetches nothing.
        ScriptedBoxes noBoxes;
        TempDir quiet;
        for (const StartRate& r : startRates()) quiet.write(r.file, r.record);
        auto alone = makeWindowModel(quiet.path(), noBoxes, clock);
        startUp(*alone);
        alone->form.setShown(true);
        // Keys go where the user's keys go: to the window that has the focus.
        std::int64_t lastKey = 0;
        auto type = [&](Qt::Key key, int code) {
            QWindow* to = QGuiApplication::focusWindow() ? QGuiApplication::focusWindow() : view.windowHandle();
            QTest::keyClick(to, key, Qt::KeypadModifier);
            alone->form.keyDown(code);
            alone->form.keyUp(code);
            lastKey = timers.nowMs();
        };
        // clang-format off
        const struct { Qt::Key key; int code; } keys[] = {
            {Qt::Key_1, vk::numpad0 + 1}, {Qt::Key_2, vk::numpad0 + 2}, {Qt::Key_3, vk::numpad0 + 3},
            {Qt::Key_Plus, vk::add},      {Qt::Key_4, vk::numpad0 + 4}, {Qt::Key_5, vk::numpad0 + 5},
            {Qt::Key_6, vk::numpad0 + 6}, {Qt::Key_Plus, vk::add},      {Qt::Key_7, vk::numpad0 + 7},
            {Qt::Key_Period, vk::decimal}, {Qt::Key_5, vk::numpad0 + 5}, {Qt::Key_Enter, vk::enter},
        };
        // clang-format on
        f.w->rateFetch.fetchToday();
        for (size_t i = 0; i < std::size(keys); ++i) {
            if (i == 3) {
                QTRY_COMPARE(f.server.targets.size(), 1); // the request is in
                f.server.release();
                QTRY_VERIFY(f.w->rateFetch.replyWaiting()); // the reply is in, and waits
            }
            type(keys[i].key, keys[i].code);
        }
        QCOMPARE(f.text(startRates().front().currency), std::string(startRates().front().record));
        QCOMPARE(f.dir.read("forste.dad"), quiet.read("forste.dad"));

        // The user pauses: the question comes, the fields filled. What the
        // box meets is seen from inside it: its own event loop runs while
        // it is open.
        struct {
            bool done = false, stayedOpen = true, inStep = true, filesKept = false;
            qint64 quietBefore = -1;
            QString text;
            std::string rateShown, result;
        } seen;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (seen.done || !box || QGuiApplication::focusWindow() != box->windowHandle()) return;
            seen.done = true;
            seen.quietBefore = timers.nowMs() - lastKey;
            seen.text = box->text();
            seen.rateShown = f.text("Text13");
            // Behind it, the keypad goes on: "+ 3 0", keypad Enter, a 5 and
            // Ctrl, each at once and in order, the box open all the while.
            // clang-format off
            const struct { Qt::Key key; int code; } behind[] = {
                {Qt::Key_Plus, vk::add}, {Qt::Key_3, vk::numpad0 + 3}, {Qt::Key_0, vk::numpad0}, {Qt::Key_Enter, vk::enter},
            };
            // clang-format on
            for (const auto& k : behind) {
                type(k.key, k.code);
                seen.inStep =
                    seen.inStep && f.text("Lese") == alone->entry->text && f.w->tape->lines.all() == alone->tape->lines.all();
            }
            // A laptop's main-keyboard 5 too, where the window's focus is
            // on a button and takes no text.
            QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_5);
            alone->form.keyDown(vk::digit0 + 5, '5');
            alone->form.keyUp(vk::digit0 + 5);
            seen.inStep = seen.inStep && f.text("Lese") == alone->entry->text;
            QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Control);
            alone->form.keyDown(vk::control);
            alone->form.keyUp(vk::control);
            seen.result = f.text("T10");
            seen.inStep =
                seen.inStep && seen.result == alone->resultRow->text && f.dir.read("forste.dad") == quiet.read("forste.dad");
            seen.stayedOpen = QApplication::activeModalWidget() == box;
            seen.filesKept = f.files() == filesBefore;
            // A click answers it: Nei.
            QTest::mouseClick(box->escapeButton(), Qt::LeftButton);
        });
        watch.start(20);
        // The pause: the fetch's clock moves on a step of its watch each
        // time the test looks, until the question has come and gone.
        QTRY_VERIFY_WITH_TIMEOUT((timers.now += userWatchMs, seen.done) && !QApplication::activeModalWidget(), 10000);
        QVERIFY2(seen.quietBefore >= userQuietMs, "the question came while the user was typing");
        QCOMPARE(seen.text, QString(question));
        QCOMPARE(seen.rateShown, std::string("9.5145"));
        QVERIFY2(seen.inStep, "a key behind the question did not work the calculator at once");
        QCOMPARE(seen.result, std::string("= 891.5")); // 123 + 456 + 7.5 + 305
        QVERIFY2(seen.stayedOpen, "a key of the keypad answered the question");
        QVERIFY(seen.filesKept);
        QCOMPARE(f.files(), filesBefore);
        QCOMPARE(f.dir.read("forste.dad"), quiet.read("forste.dad"));
        QCOMPARE(f.w->tape->lines.all(), alone->tape->lines.all());
        QCOMPARE(boxes.shownCount(), 1L);
    }

    void theContextMenuFetchesInARealWindow()
    {
        QtMessageBoxes boxes;
        FixedClock clock;
        clock.time = rateDay;
        QtMousePointer pointer;
        Fixture f(boxes, clock, pointer, "", 10000, {});
        f.server.answerWith(
            {LocalHttpServer::ok(bytes(bankCsv(normalDay()))).head, bytes(bankCsv(normalDay())), LocalHttpServer::Mode::Hold});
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
        QVERIFY(entries.size() > 4); // the field's own entries first
        QVERIFY(entries[entries.size() - 3]->isSeparator());
        // Ctrl is "=" in this window: the field's entries name no Ctrl shortcut.
        for (QAction* a : entries) QVERIFY2(!a->text().contains('\t'), qPrintable(a->text()));
        QAction* today = entries[entries.size() - 2];
        QCOMPARE(today->text(), QString("Hent dagens kurser fra Norges Bank"));
        QCOMPARE(entries.last()->text(), QString("Hent kurser for en annen dato fra Norges Bank …"));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(today).center());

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
        // Saved, with the rate typed meanwhile named as not the bank's.
        QCOMPARE(upper->text(), QString("Kurser fra Norges Bank 07.08.2026, unntatt NKR"));
        QVERIFY(!QApplication::overrideCursor());

        // On the label, the entries stand alone.
        QTest::mouseClick(window, Qt::RightButton, {}, at("Label11"));
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
        QCOMPARE(menu->actions().size(), 2);
        QCOMPARE(menu->actions()[0]->text(), QString("Hent dagens kurser fra Norges Bank"));
        menu->close();
        QCOMPARE(ja.seen.size(), 1);
        QCOMPARE(f.server.targets.size(), 1);
    }
};

QTEST_MAIN(BankRatesGui)
#include "bank_rates_gui_test.moc"
