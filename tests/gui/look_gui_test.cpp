// SPDX-License-Identifier: GPL-3.0-or-later
// How the main window looks, at the scale the environment sets
// (QT_SCALE_FACTOR 1 and 2 in the suite): every control at its twips,
// with its caption, colours and fonts, no caption cut, and a name for
// screen readers.
#include "installer/installer.h"
#include "mainwindow/main_window.h"
#include "qtview/form_view.h"
#include "support/fakes.h"

#include <QAccessible>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextLayout>
#include <QtTest>

using namespace valkalk;
using namespace valkalk::test;

namespace {

// Whether the caption's ink fits the room once it is wrapped at the
// room's width as the control wraps it: no glyph may be cut.
QString fits(const QFont& font, const QString& text, const QRect& room, bool centred)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    qreal y = 0, widest = 0;
    QRectF ink;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room.width());
        line.setPosition({0, y});
        widest = qMax(widest, line.naturalTextWidth());
        const QString part = text.mid(line.textStart(), line.textLength()).trimmed();
        if (!part.isEmpty()) ink |= QRectF(QFontMetrics(font).tightBoundingRect(part)).translated(0, y + line.ascent());
        y += line.height();
    }
    layout.endLayout();
    const qreal top = centred ? (room.height() - y) / 2 : 0;
    ink.translate(0, top);
    if (widest > room.width() + 0.5) return QString("%1 wide in %2").arg(widest).arg(room.width());
    if (ink.top() < -0.5 || ink.bottom() > room.height() + 0.5)
        return QString("ink %1..%2 in %3 high").arg(ink.top()).arg(ink.bottom()).arg(room.height());
    return {};
}

} // namespace

class Look : public QObject {
    Q_OBJECT

    TempDir dir;
    ScriptedBoxes boxes;
    FixedClock clock;
    std::unique_ptr<MainWindow> w;
    std::unique_ptr<FormView> view;

    QWidget* widget(const Control& c) { return view->widgetFor(c); }

private slots:
    void initTestCase()
    {
        w = makeMainWindow(dir.path(), boxes, clock);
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
        QCOMPARE(view->size(), QSize(600, 347));
        for (const auto& c : w->form.controls()) {
            QRect expected(qRound(c->left / 15.0), qRound(c->top / 15.0), qRound(c->width / 15.0),
                           qRound(c->height / 15.0));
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
        QCOMPARE(shot.size(), QSize(qRound(600 * scale), qRound(347 * scale)));
    }

    void captionsAndTextsAsTheTableGivesThem()
    {
        for (const auto& c : w->form.controls()) {
            QWidget* x = widget(*c);
            const QString text = QString::fromStdString(c->text);
            if (auto* b = qobject_cast<QPushButton*>(x)) QCOMPARE(b->text(), text);
            else if (auto* l = qobject_cast<QLabel*>(x)) QCOMPARE(l->text(), text);
            else if (auto* e = qobject_cast<QLineEdit*>(x)) QCOMPARE(e->text(), text);
            else if (auto* cb = qobject_cast<QComboBox*>(x)) QCOMPARE(cb->currentText(), text);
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

private:
    void noCaptionIsCutIn(Form& form, FormView& shown)
    {
        for (const auto& c : form.controls()) {
            if (c->text.empty() || !c->visible) continue;
            QWidget* x = shown.widgetFor(*c);
            QString problem;
            if (qobject_cast<QPushButton*>(x))
                problem = fits(x->font(), QString::fromStdString(c->text), x->rect().adjusted(1, 1, -1, -1), true);
            else if (auto* l = qobject_cast<QLabel*>(x))
                problem = fits(x->font(), QString::fromStdString(c->text), l->contentsRect(), false);
            QVERIFY2(problem.isEmpty(), qPrintable(QString::fromStdString(c->name) + ": " + problem));
        }
    }

private slots:
    void everyControlHasANameForScreenReaders()
    {
        for (const auto& c : w->form.controls())
            QVERIFY2(!widget(*c)->accessibleName().isEmpty() || c->kind == ControlKind::Label, c->name.c_str());
        QCOMPARE(widget(w->form.get("Command13"))->accessibleName(), QString("Overfør summen til NKR"));
        QCOMPARE(widget(w->form.get("Command21"))->accessibleName(), QString("Overfør summen til valgfri valuta"));
        QCOMPARE(widget(w->form.get("Operator(2)"))->accessibleName(), QString("x"));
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
