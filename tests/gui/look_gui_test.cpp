// SPDX-License-Identifier: GPL-3.0-or-later
// How the windows look, at the scale the environment sets
// (QT_SCALE_FACTOR 1 and 2 in the suite): every control of the main window
// at its twips, with its caption, colours and fonts, a text kept on one
// line whole at any length, a focus mark and a name for screen readers;
// in the main window and the installer alike no caption cut and every
// text readable on its ground.
#include "installer/installer.h"
#include "qtview/colours.h"
#include "qtview/form_view.h"
#include "qtview/tape_view.h"
#include "support/fakes.h"
#include "support/palettes.h"
#include "window/window_model.h"

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include <QAccessible>
#include <QComboBox>
#include <QFontInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QToolTip>
#include <QtTest>

using namespace valkalk;
using namespace valkalk::test;

namespace {

// Ink is measured on the drawn pixels alone, not by asking a text layout
// (the view decides with one, and a test that repeated it would repeat its
// faults). Each pixel counts by how far it has gone from the background
// of its row (a button's face is shaded) towards the text's colour, so a
// glyph weighs the same wherever its edges fall on the pixel grid.
qreal grey(QRgb c) { return 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c); }

struct Ink {
    QImage image;
    QRect room;
    qreal text;
    // By row of the room: its commonest shade of those nearer the ground
    // than the text (a text that fills its room has rows more ink than
    // ground).
    std::vector<qreal> ground;

    Ink(QImage i, const QRect& r, const QColor& textColour) : image(std::move(i)), room(r), text(grey(textColour.rgb()))
    {
        for (int y = room.top(); y <= room.bottom(); ++y) {
            std::map<QRgb, int> seen;
            qreal farthest = 0;
            for (int x = room.left(); x <= room.right(); ++x) {
                ++seen[image.pixel(x, y)];
                farthest = qMax(farthest, std::abs(grey(image.pixel(x, y)) - text));
            }
            std::erase_if(seen, [&](const auto& s) { return std::abs(grey(s.first) - text) < farthest / 2; });
            auto most = std::max_element(seen.begin(), seen.end(), [](auto& a, auto& b) { return a.second < b.second; });
            ground.push_back(grey(most->first));
        }
    }
    qreal at(int x, int y) const
    {
        const qreal g = ground[static_cast<size_t>(y - room.top())];
        if (std::abs(g - text) < 1) return 0;
        return std::clamp((grey(image.pixel(x, y)) - g) / (text - g), 0.0, 1.0);
    }
    qreal total() const
    {
        qreal n = 0;
        for (int y = room.top(); y <= room.bottom(); ++y)
            for (int x = room.left(); x <= room.right(); ++x) n += at(x, y);
        return n;
    }
    // From the first column a glyph covers to the last; 0 with no ink.
    int span() const
    {
        int first = -1, last = -1;
        for (int x = room.left(); x <= room.right(); ++x)
            for (int y = room.top(); y <= room.bottom(); ++y)
                if (at(x, y) > 0.5) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        return first < 0 ? 0 : last - first + 1;
    }
};

// The device pixels wholly inside a logical rectangle of a widget.
QRect devicePixels(const QWidget* x, const QRect& r)
{
    const qreal dpr = x->devicePixelRatioF();
    return QRect(QPoint(qCeil(r.left() * dpr), qCeil(r.top() * dpr)),
                 QPoint(qFloor((r.right() + 1) * dpr) - 1, qFloor((r.bottom() + 1) * dpr) - 1));
}

QColor inkColour(const QWidget* x)
{
    return x->palette().color(x->isEnabled() ? QPalette::Active : QPalette::Disabled, x->foregroundRole());
}

// The ink the widget has drawn inside a room of its own.
Ink drawnInk(QWidget* x, const QRect& room)
{
    return Ink(x->grab().toImage().convertToFormat(QImage::Format_RGB32), devicePixels(x, room), inkColour(x));
}

// Where a widget draws its text, and the edges it sets the text against.
struct TextRoom {
    QRect rect;
    Qt::Alignment aligned;
};
TextRoom textRoom(QWidget* x)
{
    if (qobject_cast<QPushButton*>(x)) return {x->rect().adjusted(1, 1, -1, -1), Qt::AlignCenter};
    if (auto* l = qobject_cast<QLabel*>(x)) return {l->contentsRect(), l->alignment()};
    auto* e = qobject_cast<QLineEdit*>(x);
    const int frame = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) : 0;
    return {e->rect().adjusted(frame, frame, -frame, -frame), e->alignment()};
}

// Whether the widget shows its caption whole: as much ink inside the room
// as the same text has when drawn with room to spare (wrapped at the same
// width, or on one line for a text kept on one), and none on an edge of
// the room where a cut glyph would end (text set against an edge may
// touch that one).
QString showsWhole(QWidget* x, const QString& caption, const QRect& room, Qt::Alignment aligned, bool oneLine = false)
{
    const QColor text = inkColour(x);
    const QColor ground = x->palette().color(x->isEnabled() ? QPalette::Active : QPalette::Disabled, x->backgroundRole());
    const qreal dpr = x->devicePixelRatioF();
    const Ink shown = drawnInk(x, room);

    // The caption again on a canvas with room on every side.
    const QSize canvas(room.width() * 3, room.height() * 6 + 40);
    QImage free(canvas * dpr, QImage::Format_RGB32);
    free.setDevicePixelRatio(dpr);
    free.fill(ground);
    {
        QPainter p(&free);
        p.setFont(x->font());
        p.setPen(text);
        p.drawText(QRect(room.width(), canvas.height() / 3, room.width(), room.height()),
                   Qt::AlignHCenter | Qt::AlignVCenter | (oneLine ? 0 : Qt::TextWordWrap) | Qt::TextDontClip, caption);
    }
    const Ink alone(free, free.rect(), text);

    const qreal have = shown.total(), want = alone.total();
    // Antialiasing differs a little with where a glyph falls on the pixels.
    if (have < 0.75 * want - 1) return QString("ink %1 of %2 shown").arg(have).arg(want);
    // A line cut or scrolled by a pixel or two loses little ink, but width.
    if (oneLine && shown.span() < alone.span() - qCeil(dpr))
        return QString("%1 of its %2 pixels wide shown").arg(shown.span()).arg(alone.span());
    // A button's rounded frame reaches into the corners of the room.
    const QRect& r = shown.room;
    const int corner = qCeil(3 * dpr);
    for (int y = r.top() + corner; y <= r.bottom() - corner; ++y) {
        if (!(aligned & Qt::AlignLeft) && shown.at(r.left(), y) > 0.5) return QString("ink on the left edge at %1").arg(y);
        if (!(aligned & Qt::AlignRight) && shown.at(r.right(), y) > 0.5) return QString("ink on the right edge at %1").arg(y);
    }
    for (int x0 = r.left() + corner; x0 <= r.right() - corner; ++x0) {
        if (!(aligned & Qt::AlignTop) && shown.at(x0, r.top()) > 0.5) return QString("ink on the top edge at %1").arg(x0);
        if (!(aligned & Qt::AlignBottom) && shown.at(x0, r.bottom()) > 0.5)
            return QString("ink on the bottom edge at %1").arg(x0);
    }
    return {};
}

// Every text of a shown window read on its drawn pixels: "name ratio:1"
// for each, and what is wrong with those that do not read.
struct Readings {
    QStringList seen, unreadable;
};
Readings readEveryText(const Form& form, FormView& shown)
{
    shown.setFocus(); // no control's focus mark in the picture
    // Text drawn without antialiasing, so that its pixels are its colour
    // (a slanted "/" one pixel wide never covers a pixel whole).
    for (QWidget* child : shown.findChildren<QWidget*>()) {
        QFont f = child->font();
        f.setStyleStrategy(QFont::NoAntialias);
        child->setFont(f);
    }
    const QImage image = shown.grab().toImage().convertToFormat(QImage::Format_RGB32);
    Readings read;
    for (const auto& c : form.controls()) {
        const bool hasText = !QString::fromStdString(c->text).trimmed().isEmpty() || !c->lines.empty();
        if (!c->visible || !hasText) continue;
        const int inset = c->kind == ControlKind::Label ? (c->border ? 2 : 0) : 3;
        const QRect room = shown.visiblePart(*c).adjusted(inset, inset, -inset, -inset);
        const Reading r = readingOf(image, devicePixels(&shown, room) & image.rect());
        const QString name = QString::fromStdString(c->name);
        read.seen << QString("%1 %2:1").arg(name).arg(r.ratio, 0, 'f', 1);
        if (r.ratio < readableContrast)
            read.unreadable << QString("%1%2: %3 on %4, %5:1")
                                   .arg(name, c->enabled ? "" : " (disabled)", r.ink.name(), r.ground.name())
                                   .arg(r.ratio, 0, 'f', 2);
    }
    return read;
}

} // namespace

class Look : public QObject {
    Q_OBJECT

    TempDir dir;
    ScriptedBoxes boxes;
    FixedClock clock;
    std::unique_ptr<WindowModel> w;
    std::unique_ptr<FormView> view;

    QWidget* widget(const Control& c) { return view->widgetFor(c); }

private slots:
    void initTestCase()
    {
        w = makeWindowModel(dir.path(), boxes, clock);
        startUp(*w);
        view = std::make_unique<FormView>(w->form);
        view->showForm();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }
    void cleanupTestCase()
    {
        view.reset();
        w.reset();
    }

    void everyControlStandsAtItsTwips()
    {
        QCOMPARE(view->size(), QSize(qRound(w->form.width / 15.0), qRound(w->form.height / 15.0)));
        for (const auto& c : w->form.controls()) {
            QRect expected(qRound(c->left / 15.0), qRound(c->top / 15.0), qRound(c->width / 15.0), qRound(c->height / 15.0));
            // Cut at the window's edges: the tape and the notice lines reach past them.
            expected.setRight(qMin(expected.right(), view->width() - 1));
            expected.setBottom(qMin(expected.bottom(), view->height() - 1));
            QVERIFY2(widget(*c)->geometry() == expected, c->name.c_str());
        }
    }

    void theWindowIsDrawnAtTheScreensScale()
    {
        const qreal scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qgetenv("QT_SCALE_FACTOR").toDouble() : 1.0;
        QCOMPARE(view->devicePixelRatioF(), scale);
        const QPixmap shot = view->grab();
        QCOMPARE(shot.size(), QSize(qRound(w->form.width / 15.0 * scale), qRound(w->form.height / 15.0 * scale)));
    }

    void captionsAndTextsAsTheTableGivesThem()
    {
        for (const auto& c : w->form.controls()) {
            QWidget* x = widget(*c);
            const QString text = QString::fromStdString(c->text);
            if (auto* b = qobject_cast<QPushButton*>(x))
                QCOMPARE(b->text(), text);
            else if (auto* l = qobject_cast<QLabel*>(x))
                QCOMPARE(l->text(), text);
            else if (auto* e = qobject_cast<QLineEdit*>(x))
                QCOMPARE(e->text(), text);
            else if (auto* cb = qobject_cast<QComboBox*>(x))
                QCOMPARE(cb->currentText(), text);
        }
        QCOMPARE(static_cast<QPushButton*>(widget(*w->percentButton))->text(), QString(" %   (<--)"));
        QCOMPARE(static_cast<QPushButton*>(widget(*w->deleteLastButton))->text(), QString("Slette  siste (Del)"));
    }

    void coloursAsTheTableGivesThem()
    {
        const QColor yellow(255, 255, 0), grey(192, 192, 192), darkBlue(0, 0, 192);
        for (const char* f : {"Text7", "Text8", "Text9", "Text11", "Text12", "Text13", "Text15"})
            QCOMPARE(widget(w->form.get(f))->palette().color(QPalette::Base), yellow);
        for (const char* f : {"Text16", "Text17", "Text18", "Text19"})
            QCOMPARE(widget(w->form.get(f))->palette().color(QPalette::Base), grey);
        for (const char* l : {"Label23", "Label2", "Label11"})
            QCOMPARE(widget(w->form.get(l))->palette().color(QPalette::WindowText), darkBlue);
        QVERIFY(!static_cast<QLineEdit*>(widget(*w->upperNotice))->hasFrame());
        QVERIFY(static_cast<QLabel*>(widget(*w->resultRow))->frameShape() != QFrame::NoFrame);
    }

    void fontsResolveToMetricCompatibleOnes()
    {
        // clang-format off
        const struct { const char* control; const char* family; qreal points; bool bold, italic; } cases[] = {
            {"T1", "Liberation Sans", 12, true, false},
            {"T10", "Liberation Sans", 12, true, false},
            {"List1", "Liberation Sans", 11.25, false, false},
            {"Label23", "Liberation Serif", 11.25, true, true},
            {"Label11", "Liberation Serif", 11.25, true, true},
            {"Desim", "Liberation Sans", 13.5, false, false},
            {"Operator(1)", "Liberation Sans", 12, false, false},
            {"Label2", "Liberation Sans", 8.25, false, true},
            {"Number(7)", "Liberation Sans", 8.25, false, false}, // the window's MS Sans Serif
        };
        // clang-format on
        for (const auto& c : cases) {
            const QFont f = widget(w->form.get(c.control))->font();
            const QFontInfo info(f);
            QVERIFY2(info.family() == c.family, qPrintable(QString(c.control) + ": " + info.family()));
            QCOMPARE(f.pointSizeF(), c.points);
            QCOMPARE(f.bold(), c.bold);
            QCOMPARE(f.italic(), c.italic);
        }
    }

    void noCaptionIsCut() { noCaptionIsCutIn(w->form, *view); }

    void noCaptionOfTheInstallerIsCut()
    {
        ScriptedBoxes answers;
        StillPointer pointer;
        InstallerWindow installer(".", answers, pointer);
        FormView installerView(installer.form);
        installerView.showForm();
        QVERIFY(QTest::qWaitForWindowExposed(&installerView));
        noCaptionIsCutIn(installer.form, installerView);
    }

    // The texts kept on one line, at every length they come in: a display
    // row up to a record's 20 characters, the posting counter up to five
    // digits. Each shows whole on its one line, and is drawn smaller only
    // as far as it must be: shrunk, it still reaches across two thirds of
    // its room.
    void textsKeptOnOneLineShowWholeAtAnyLength()
    {
        const std::vector<std::string> rows = {"+ 1234567", "+ 1234567891234", "+ 123456789123456789"};
        // clang-format off
        const struct { const char* control; std::vector<std::string> texts; } cases[] = {
            {"T2", rows}, {"T10", rows}, {"Text2", {"7", "1234", "32767"}},
        };
        // clang-format on
        for (const auto& [name, texts] : cases) {
            Control& c = w->form.get(name);
            QWidget* x = widget(c);
            const std::string before = c.text;
            const qreal own = x->font().pointSizeF(); // the short start-up text fits it
            for (const std::string& text : texts) {
                w->set(&c, text);
                const auto [room, aligned] = textRoom(x);
                const QString where = QString("%1 \"%2\": ").arg(name, QString::fromStdString(text));
                const QString problem = showsWhole(x, QString::fromStdString(text), room, aligned, true);
                QVERIFY2(problem.isEmpty(), qPrintable(where + problem));
                const int across = drawnInk(x, room).span(), wide = devicePixels(x, room).width();
                if (x->font().pointSizeF() < own)
                    QVERIFY2(
                        3 * across >= 2 * wide,
                        qPrintable(
                            where +
                            QString("drawn at %1 pt across %2 of %3 pixels").arg(x->font().pointSizeF()).arg(across).arg(wide)));
            }
            w->set(&c, before);
        }
    }

    // The lines that are longer than their place: a date stamp and a
    // result of ten decimals on the tape read whole, drawn a little smaller
    // (a line that fits keeps the roll's font), and a longer one has its
    // whole text in its tooltip; so has a notice that cuts a saved path,
    // and a screen reader reads the whole notice as the field's text.
    void longLinesReadWhole()
    {
        auto* tape = static_cast<TapeView*>(widget(*w->tape));
        const std::int64_t before = w->tape->lines.count();
        const std::vector<std::string> lines = {"  Kl: 14:05:09",
                                                "  Dat:01-05-2026",
                                                "= 33.3333333333",
                                                "= 1234.3333333333",
                                                "+123456789.00",
                                                "Ikke fullført",
                                                "= -123456.3333333333 og en lang merknad"};
        for (const std::string& l : lines) w->form.addItem(*w->tape, l);
        QTest::qWait(20);
        const int room = tape->viewport()->width() - 3;
        int shrunk = 0;
        for (size_t i = 0; i + 1 < lines.size(); ++i) {
            const std::int64_t line = before + std::int64_t(i);
            const QString text = tape->lineText(line);
            QVERIFY2(tape->lineFitsWhole(line), qPrintable(text));
            const bool wide = tape->fontMetrics().horizontalAdvance(text) > room;
            QCOMPARE(tape->lineFont(text, room) != tape->font(), wide);
            shrunk += wide;
        }
        QVERIFY(shrunk >= 2); // the date and the longer result, at least
        // Too long even smaller: cut, and whole in its tooltip.
        const std::int64_t longest = before + std::int64_t(lines.size()) - 1;
        QVERIFY(!tape->lineFitsWhole(longest));
        tape->scrollToEnd();
        const QRect r = tape->lineRect(longest);
        QHelpEvent help(QEvent::ToolTip, r.center(), tape->viewport()->mapToGlobal(r.center()));
        QCoreApplication::sendEvent(tape->viewport(), &help);
        QTRY_COMPARE(QToolTip::text(), QString::fromStdString(lines.back()));
        QToolTip::hideText();
        w->form.setItems(*w->tape, {"  Kl: 14:05:09"});

        const std::string path = "Strimmelen er lagret i /home/bruker/Dokumenter/regnskap/2026/mai/strimmel-01-05-2026.xlsx";
        w->set(w->lowerNotice, path);
        QLineEdit* notice = qobject_cast<QLineEdit*>(widget(*w->lowerNotice));
        QCOMPARE(notice->toolTip(), QString::fromStdString(path));
        QCOMPARE(QAccessible::queryAccessibleInterface(notice)->text(QAccessible::Value), QString::fromStdString(path));
        w->set(w->lowerNotice, "Kort merknad");
        QCOMPARE(notice->toolTip(), QString());
        w->set(w->lowerNotice, "");
    }

private:
    void noCaptionIsCutIn(Form& form, FormView& shown)
    {
        for (const auto& c : form.controls()) {
            if (c->text.empty() || !c->visible) continue;
            QWidget* x = shown.widgetFor(*c);
            if (!qobject_cast<QPushButton*>(x) && !qobject_cast<QLabel*>(x)) continue;
            const auto [room, aligned] = textRoom(x);
            const QString problem = showsWhole(x, QString::fromStdString(c->text), room, aligned, c->singleLine);
            QVERIFY2(problem.isEmpty(), qPrintable(QString::fromStdString(c->name) + ": " + problem));
        }
    }

private slots:
    // Every text reads on its ground, 4.5:1 at least, disabled ones too,
    // under the default palette and a dark one set by the desktop.
    void everyTextReadsUnderAnyPalette_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("whileRunning"); // the desktop's theme changes while the window is up
        QTest::newRow("default") << false << false;
        QTest::newRow("dark") << true << false;
        QTest::newRow("dark while running") << true << true;
    }
    void everyTextReadsUnderAnyPalette()
    {
        QFETCH(bool, dark);
        QFETCH(bool, whileRunning);
        const QPalette before = QApplication::palette();
        if (dark && !whileRunning) QApplication::setPalette(darkPalette());
        TempDir folder;
        folder.write("frikurs.krs", "1.2       ");
        folder.write("Tkst.krs", "GBP       ");
        auto window = makeWindowModel(folder.path(), boxes, clock);
        startUp(*window);
        FormView shown(window->form);
        shown.showForm();
        QVERIFY(QTest::qWaitForWindowExposed(&shown));
        // Text in every kind of field, and a notice line disabled with its text.
        window->set(window->amount(Currency::Nkr), "100");
        window->set(window->upperNotice, "Kurser fra Norges Bank 07.08.2026");
        window->set(window->lowerNotice, "Strimmelen er lagret i /tmp");
        window->enable(window->lowerNotice, false);
        if (whileRunning) {
            // Qt tells every widget of the change once its event loop runs,
            // which a test's never does: told here as Qt would.
            QApplication::setPalette(darkPalette());
            QEvent change(QEvent::ApplicationPaletteChange);
            for (QWidget* widget : QApplication::allWidgets()) QCoreApplication::sendEvent(widget, &change);
        }
        const Readings read = readEveryText(window->form, shown);
        QApplication::setPalette(before);
        QVERIFY2(read.unreadable.isEmpty(), qPrintable(read.unreadable.join("; ")));
        QVERIFY(read.seen.size() > 40);
        qInfo().noquote() << read.seen.join(", ");
    }

    // The installer's texts read as well, its target folder's included.
    void theInstallersTextsReadUnderAnyPalette_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("default") << false;
        QTest::newRow("dark") << true;
    }
    void theInstallersTextsReadUnderAnyPalette()
    {
        QFETCH(bool, dark);
        const QPalette before = QApplication::palette();
        if (dark) QApplication::setPalette(darkPalette());
        ScriptedBoxes answers;
        StillPointer pointer;
        InstallerWindow installer(".", answers, pointer);
        FormView shown(installer.form);
        shown.showForm();
        QVERIFY(QTest::qWaitForWindowExposed(&shown));
        const Readings read = readEveryText(installer.form, shown);
        QApplication::setPalette(before);
        QVERIFY2(read.unreadable.isEmpty(), qPrintable(read.unreadable.join("; ")));
        QVERIFY2(!read.seen.filter(QRegularExpression("^Text2 ")).isEmpty(),
                 qPrintable(read.seen.join(", "))); // the target folder
        qInfo().noquote() << read.seen.join(", ");
    }

    // The control with the focus has a mark around it, however the focus
    // came: at least 2 pixels on every side, standing out 3:1 from the
    // control's ground and from the window's.
    void theFocusMarkShowsWhereverTheFocusGoes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("default") << false;
        QTest::newRow("dark") << true;
    }
    void theFocusMarkShowsWhereverTheFocusGoes()
    {
        QFETCH(bool, dark);
        const QPalette before = QApplication::palette();
        if (dark) QApplication::setPalette(darkPalette());
        TempDir folder;
        auto window = makeWindowModel(folder.path(), boxes, clock);
        startUp(*window);
        FormView shown(window->form);
        shown.showForm();
        QVERIFY(QTest::qWaitForWindowExposed(&shown));
        const qreal dpr = shown.devicePixelRatioF();
        auto picture = [&] { return shown.grab().toImage().convertToFormat(QImage::Format_RGB32); };
        const QColor windowGround = shown.palette().color(QPalette::Window);

        // Each way the focus comes: a keypad key, Tab, a click.
        // clang-format off
        const std::pair<const char*, std::function<void()>> ways[] = {
            {"Number(5) by keypad 5", [&] { QTest::keyClick(shown.windowHandle(), Qt::Key_5, Qt::KeypadModifier); }},
            {"Text13 by Tab", [&] { shown.widgetFor(*window->rate(Currency::Nkr))->setFocus(Qt::TabFocusReason); }},
            {"Text16 by Tab", [&] { shown.widgetFor(*window->freeName)->setFocus(Qt::TabFocusReason); }},
            {"Text7 by the Tab key", [&] {
                 shown.widgetFor(*window->rate(Currency::Nkr))->setFocus(Qt::TabFocusReason);
                 boxes.expect(BoxAnswer::No);
                 QTest::keyClick(shown.windowHandle(), Qt::Key_Tab);
             }},
            {"List1 by a click", [&] {
                 QWidget* tape = shown.widgetFor(*window->tape);
                 QTest::mouseClick(shown.windowHandle(), Qt::LeftButton, {}, tape->mapTo(&shown, QPoint(20, 150)));
             }},
            {"Operator(0) by keypad +", [&] { QTest::keyClick(shown.windowHandle(), Qt::Key_Plus, Qt::KeypadModifier); }},
            // A second operator disables all four: the focus goes on.
            {"List1 after keypad 5 + +", [&] {
                 for (Qt::Key k : {Qt::Key_5, Qt::Key_Plus, Qt::Key_Plus}) QTest::keyClick(shown.windowHandle(), k, Qt::KeypadModifier);
             }},
        };
        // clang-format on
        for (const auto& [what, move] : ways) {
            shown.setFocus();
            const QImage unmarked = picture();
            move();
            const Control* c = window->form.focused();
            if (c && c->onLostFocus) boxes.expect(BoxAnswer::No); // a rate field asks as the focus leaves it
            QVERIFY2(c && QString(what).startsWith(QString::fromStdString(c->name)), what);
            const QImage marked = picture();
            const QRect r = shown.visiblePart(*c);
            const QPoint mid((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2);
            // The control's ground: its commonest colour, unmarked.
            std::map<QRgb, int> seen;
            for (int y = qRound(r.top() * dpr) + 4; y < qRound((r.bottom() + 1) * dpr) - 4; ++y)
                for (int x = qRound(r.left() * dpr) + 4; x < qRound((r.right() + 1) * dpr) - 4; ++x) ++seen[unmarked.pixel(x, y)];
            const QColor ground(
                std::max_element(seen.begin(), seen.end(), [](auto& a, auto& b) { return a.second < b.second; })->first);
            // Across each side, at its middle: the pixels the mark changed.
            // clang-format off
            const struct { const char* side; QPoint from, step; } sides[] = {
                {"top", {mid.x(), r.top() - 3}, {0, 1}},     {"bottom", {mid.x(), r.bottom() + 3}, {0, -1}},
                {"left", {r.left() - 3, mid.y()}, {1, 0}},   {"right", {r.right() + 3, mid.y()}, {-1, 0}},
            };
            // clang-format on
            for (const auto& s : sides) {
                if (!QString(what).startsWith("List1") || std::string(s.side) != "bottom") { // cut at the window's edge
                    int changed = 0;
                    qreal onGround = 0, onWindow = 0;
                    for (int i = 0; i < 8 * dpr; ++i) {
                        const QPoint at = (QPointF(s.from) * dpr + QPointF(s.step) * i).toPoint();
                        if (!marked.rect().contains(at) || marked.pixel(at) == unmarked.pixel(at)) continue;
                        ++changed;
                        onGround = qMax(onGround, contrast(QColor(marked.pixel(at)), ground));
                        onWindow = qMax(onWindow, contrast(QColor(marked.pixel(at)), windowGround));
                    }
                    const QString where = QString("%1, %2 side: %3 px, %4:1 on the control, %5:1 on the window")
                                              .arg(what, s.side)
                                              .arg(changed / dpr)
                                              .arg(onGround, 0, 'f', 1)
                                              .arg(onWindow, 0, 'f', 1);
                    QVERIFY2(changed >= 2 * dpr && onGround >= 3 && onWindow >= 3, qPrintable(where));
                    if (std::string(s.side) == "left") qInfo().noquote() << where;
                }
            }
        }
        QVERIFY(boxes.unexpected.empty());
        QApplication::setPalette(before);
    }

    // A dash line of the tape is drawn whole, at any scale: its ink ends
    // inside the tape, where a line cut at the edge runs into it.
    void theTapesDashLinesAreDrawnWhole()
    {
        TempDir folder;
        auto window = makeWindowModel(folder.path(), boxes, clock);
        startUp(*window);
        FormView shown(window->form);
        shown.showForm();
        QVERIFY(QTest::qWaitForWindowExposed(&shown));
        for (Qt::Key k : {Qt::Key_5, Qt::Key_Plus, Qt::Key_3}) QTest::keyClick(shown.windowHandle(), k, Qt::KeypadModifier);
        QTest::keyClick(shown.windowHandle(), Qt::Key_Control);
        auto* tape = shown.findChild<TapeView*>();
        const QString dashes = tape->lineText(tape->lineCount() - 1);
        QVERIFY(!dashes.isEmpty() && dashes.count(u'-') == dashes.size());
        const QImage shot = tape->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal dpr = shot.devicePixelRatio();
        const QRect line = tape->lineRect(tape->lineCount() - 1);
        const int y = qRound((line.top() + line.height() / 2.0) * dpr);
        const qreal ground = grey(tape->palette().color(QPalette::Base).rgb());
        int left = -1, right = -1;
        for (int dy = -qRound(dpr); dy <= qRound(dpr); ++dy)
            for (int x = 0; x < shot.width(); ++x)
                if (std::abs(grey(shot.pixel(x, y + dy)) - ground) > 60) {
                    if (left < 0 || x < left) left = x;
                    right = qMax(right, x);
                }
        QVERIFY2(left >= 0, "no ink on the dash line");
        QVERIFY2(right < shot.width() - qRound(2 * dpr),
                 qPrintable(QString("ink to %1 of %2 device pixels").arg(right).arg(shot.width())));
    }

    // Every field's and button's edge stands out 3:1 from the window just
    // outside it, and a disabled button looks other than an enabled one,
    // under the default palette, qt6ct's "darker" and a high-contrast one.
    // Measured on the drawn pixels: the control's outermost ring of pixels
    // against the window's colour, wherever the pixel just outside is the
    // window's (not another control's); corners, which a style rounds, left
    // out.
    void outlinesStandOutUnderAnyPalette_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::newRow("default") << QApplication::palette();
        QTest::newRow("darker") << darkPalette();
        QTest::newRow("high contrast") << highContrastPalette();
    }
    void outlinesStandOutUnderAnyPalette()
    {
        QFETCH(QPalette, palette);
        const QPalette before = QApplication::palette();
        QApplication::setPalette(palette);
        TempDir folder;
        auto window = makeWindowModel(folder.path(), boxes, clock);
        startUp(*window);
        FormView shown(window->form);
        shown.showForm();
        QVERIFY(QTest::qWaitForWindowExposed(&shown));
        shown.setFocus(); // no focus mark in the picture
        const QImage image = shown.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QApplication::setPalette(before);
        const QColor ground = shown.palette().color(QPalette::Window);
        const qreal dpr = shown.devicePixelRatioF();

        // A ring of the control's pixels (its outermost, or one further
        // in), clockwise from its top left, with the pixel just outside
        // each; corners left out.
        struct Edge {
            QRgb ring, outside;
        };
        auto edge = [&](const Control& c, int inset = 0) {
            const QRect r = shown.visiblePart(c);
            const QRect d = QRect(QPoint(qRound(r.left() * dpr), qRound(r.top() * dpr)),
                                  QPoint(qRound((r.right() + 1) * dpr) - 1, qRound((r.bottom() + 1) * dpr) - 1))
                                .adjusted(inset, inset, -inset, -inset);
            const int corner = qCeil(3 * dpr);
            std::vector<Edge> out;
            auto at = [&](QPoint in, QPoint step) {
                const QPoint o = in + step;
                out.push_back({image.pixel(in), image.rect().contains(o) ? image.pixel(o) : ground.rgb() + 1});
            };
            for (int x = d.left() + corner; x <= d.right() - corner; ++x) at({x, d.top()}, {0, -1});
            for (int y = d.top() + corner; y <= d.bottom() - corner; ++y) at({d.right(), y}, {1, 0});
            for (int x = d.right() - corner; x >= d.left() + corner; --x) at({x, d.bottom()}, {0, 1});
            for (int y = d.bottom() - corner; y >= d.top() + corner; --y) at({d.left(), y}, {-1, 0});
            return out;
        };
        QStringList weak, seen;
        for (const auto& c : window->form.controls()) {
            const bool field = c->kind != ControlKind::Button && c->kind != ControlKind::Label && c->border;
            if (!c->visible || (c->kind != ControlKind::Button && !field)) continue;
            qreal least = 1e9;
            for (const Edge& e : edge(*c))
                if (e.outside == ground.rgb()) least = qMin(least, contrast(QColor(e.ring), ground));
            const QString reading = QString("%1 %2:1").arg(QString::fromStdString(c->name)).arg(least, 0, 'f', 2);
            if (least > 1e8) continue; // nowhere on the window's ground
            seen << reading;
            if (least < outlineContrast) weak << reading;
        }
        QVERIFY2(weak.isEmpty(), qPrintable(weak.join(", ")));
        QVERIFY2(seen.size() >= 50, qPrintable(seen.join(", ")));
        qInfo().noquote() << seen.join(", ");

        // "+" is enabled at start, "-" beside it (as large) is not: just
        // inside their edges they differ along a third of it at least.
        const int inside = qRound(2 * dpr);
        const std::vector<Edge> enabled = edge(*window->operatorButton(Operator::Plus), inside);
        const std::vector<Edge> disabled = edge(*window->operatorButton(Operator::Minus), inside);
        QVERIFY(window->operatorButton(Operator::Plus)->enabled && !window->operatorButton(Operator::Minus)->enabled);
        QCOMPARE(enabled.size(), disabled.size());
        int differing = 0;
        for (size_t i = 0; i < enabled.size(); ++i) differing += enabled[i].ring != disabled[i].ring;
        QVERIFY2(3 * differing >= static_cast<int>(enabled.size()),
                 qPrintable(QString("%1 of %2 edge pixels differ").arg(differing).arg(enabled.size())));
    }

    void everyControlHasANameForScreenReaders()
    {
        for (const auto& c : w->form.controls())
            QVERIFY2(!widget(*c)->accessibleName().isEmpty() || c->kind == ControlKind::Label, c->name.c_str());
        QCOMPARE(widget(w->form.get("Command13"))->accessibleName(), QString("Overfør summen til NKR"));
        QCOMPARE(widget(w->form.get("Command21"))->accessibleName(), QString("Overfør summen til valgfri valuta"));
        QCOMPARE(widget(w->form.get("Operator(2)"))->accessibleName(), QString("gange"));
        w->set(w->resultRow, "= 8");
        QAccessibleInterface* result = QAccessible::queryAccessibleInterface(widget(*w->resultRow));
        QVERIFY(result);
        QCOMPARE(result->text(QAccessible::Name), QString("Resultat"));
        QCOMPARE(result->text(QAccessible::Description), QString("= 8"));
        QAccessibleInterface* label = QAccessible::queryAccessibleInterface(widget(w->form.get("Label8")));
        QCOMPARE(label->text(QAccessible::Name), QString("Norsk"));
    }
};

QTEST_MAIN(Look)
#include "look_gui_test.moc"
