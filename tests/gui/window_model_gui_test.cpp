// SPDX-License-Identifier: GPL-3.0-or-later
// The real Qt window over the core: clicks reach the model through the
// window, the journal grows, and controls stand where their twips say.
#include "forms/virtual_keys.h"
#include "installer/installer.h"
#include "journal/journal.h"
#include "qtview/form_view.h"
#include "qtview/key_translation.h"
#include "qtview/qt_services.h"
#include "qtview/tape_view.h"
#include "support/posted_events.h"
#include "support/shown_window.h"
#include "window/window_model.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace valkalk;
using namespace valkalk::test;

namespace {

// Real modal boxes, answered Yes by the "user" once they are up, and counted.
class AnsweringBoxes : public QtMessageBoxes {
public:
    int count = 0;
    BoxAnswer present(const std::string& text, const std::string& title, BoxIcon icon, BoxButtons buttons) override
    {
        ++count;
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, timer, [timer] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                box->defaultButton()->click(); // Ja, or OK
                timer->deleteLater();
            }
        });
        timer->start(10);
        return QtMessageBoxes::present(text, title, icon, buttons);
    }
};

} // namespace

class WindowModelGui : public QObject {
    Q_OBJECT

    // Real boxes when the test asks for them: made before the window, ended after it.
    struct Answering {
        AnsweringBoxes realBoxes;
    };
    struct Fixture : Answering, ShownWindow {
        explicit Fixture(bool modal = false) : ShownWindow(Unopened {}) { open(modal ? &realBoxes : nullptr); }
    };

private slots:
    void clickingPlusPostsTheEntry()
    {
        Fixture f;
        f.click("Number(5)");
        QCOMPARE(f.w->entry->text, std::string("5"));
        f.click("Operator(0)");
        QCOMPARE(f.dir.read("forste.dad").size(), size_t(40));
        QCOMPARE(f.dir.read("forste.dad").substr(recordLength), rec("+000005.00"));
        QCOMPARE(f.w->form.focused(), f.w->operatorButtons[0]);
        QCOMPARE(static_cast<QPushButton*>(f.view->widgetFor(*f.w->operatorButtons[0]))->hasFocus(), true);
        QVERIFY(f.boxes.unexpected.empty());
    }

    void clickingAWholeCalculationWritesTheResultBlock()
    {
        Fixture f;
        for (const char* name : {"Number(5)", "Operator(0)", "Number(3)", "liksom"}) f.click(name);
        const std::string d20(20, '-');
        QCOMPARE(f.dir.read("forste.dad").substr(recordLength),
                 rec("+000005.00") + rec("+000003.00") + rec(d20) + rec("= 8") + rec(d20));
        QCOMPARE(static_cast<QLabel*>(f.widget("T10"))->text(), QString("= 8"));
        auto* tape = static_cast<TapeView*>(f.widget("List1"));
        QCOMPARE(tape->lineCount(), 6);
        QCOMPARE(tape->lineText(4), QString("= 8"));
    }

    void keypadKeysArePreviewedAndNotSwallowed()
    {
        Fixture f;
        f.click("Text2"); // the focus in an ordinary field
        f.key(Qt::Key_5, Qt::KeypadModifier);
        f.key(Qt::Key_Plus, Qt::KeypadModifier);
        f.key(Qt::Key_2, Qt::KeypadModifier);
        f.key(Qt::Key_Comma, Qt::KeypadModifier); // a Norwegian keypad's decimal key
        f.key(Qt::Key_5, Qt::KeypadModifier);
        f.key(Qt::Key_Control);
        QCOMPARE(static_cast<QLabel*>(f.widget("T10"))->text(), QString("= 7.5"));
        QVERIFY(f.widget("liksom")->hasFocus());
        // A key with no row goes on to the focused field untouched.
        f.click("Text16");
        f.key(Qt::Key_A);
        QCOMPARE(static_cast<QLineEdit*>(f.widget("Text16"))->text(), QString("a"));
        QCOMPARE(f.w->freeNameMirror->text, std::string("a"));
    }

    void qtKeysBecomeTheKeyTablesCodes()
    {
        // clang-format off
        const struct { int key; bool keypad; int code; } cases[] = {
            {Qt::Key_0, true, vk::numpad0}, {Qt::Key_9, true, vk::numpad0 + 9}, {Qt::Key_Period, true, vk::decimal},
            {Qt::Key_Comma, true, vk::decimal}, // Norwegian layouts: the keypad's decimal key is KP_Separator
            {Qt::Key_Plus, true, vk::add}, {Qt::Key_Minus, true, vk::subtract}, {Qt::Key_Asterisk, true, vk::multiply},
            {Qt::Key_Slash, true, vk::divide}, {Qt::Key_Control, false, vk::control}, {Qt::Key_Backspace, false, vk::back},
            // Num Lock off: keypad 0, decimal, 7, 6 and 5 send the editing keys.
            {Qt::Key_Insert, true, vk::insert}, {Qt::Key_Delete, true, vk::del}, {Qt::Key_Home, true, vk::home},
            {Qt::Key_Right, true, vk::right}, {Qt::Key_Clear, true, vk::clear},
            {Qt::Key_Delete, false, vk::del}, {Qt::Key_Insert, false, vk::insert}, {Qt::Key_Home, false, vk::home},
            // The main keyboard's digits and signs are not the keypad's.
            {Qt::Key_5, false, vk::digit0 + 5}, {Qt::Key_Plus, false, 0}, {Qt::Key_Period, false, 0}, {Qt::Key_Escape, false, vk::escape},
        };
        // clang-format on
        for (const auto& c : cases) QCOMPARE(virtualKeyCode(c.key, c.keypad), c.code);
    }

    // Wayland gives keypad keys no keypad modifier; the keysym both
    // platforms report tells them from the main keyboard's.
    void theKeypadIsToldByItsKeysymOnEveryPlatform()
    {
        // clang-format off
        const struct { int key; unsigned keysym; const char* text; Qt::KeyboardModifiers mods; int code; char typed; } cases[] = {
            {Qt::Key_5, 0xffb5, "5", {}, vk::numpad0 + 5, '5'},            // XK_KP_5
            {Qt::Key_5, 0x35, "5", {}, vk::digit0 + 5, '5'},               // the main row's 5
            {Qt::Key_Comma, 0xffac, ",", {}, vk::decimal, ','},            // Norwegian keypad decimal
            {Qt::Key_Period, 0xffae, ".", {}, vk::decimal, '.'},
            {Qt::Key_Plus, 0xffab, "+", {}, vk::add, '+'},
            {Qt::Key_Plus, 0x2b, "+", Qt::ShiftModifier, 0, '+'},         // US main keyboard: Shift+=
            {Qt::Key_Asterisk, 0x2a, "*", Qt::ShiftModifier, 0, '*'},
            {Qt::Key_Home, 0xff95, "", {}, vk::home, 0},                   // keypad 7, Num Lock off
            {Qt::Key_Insert, 0xff9e, "", {}, vk::insert, 0},               // keypad 0, Num Lock off
            {Qt::Key_Right, 0xff98, "", {}, vk::right, 0},                 // keypad 6, Num Lock off
            {Qt::Key_Clear, 0xff9d, "", {}, vk::clear, 0},                 // keypad 5, Num Lock off
            {Qt::Key_Enter, 0xff8d, "\r", {}, vk::enter, 0},
            {Qt::Key_5, 0x35, "5", Qt::ControlModifier, vk::digit0 + 5, 0}, // a shortcut types nothing
        };
        // clang-format on
        for (const auto& c : cases) {
            const QKeyEvent e(QEvent::KeyPress, c.key, c.mods, 0, c.keysym, 0, QString::fromLatin1(c.text));
            QCOMPARE(virtualKeyCode(e), c.code);
            QCOMPARE(typedCharacter(e), c.typed);
        }
    }

    // "Finne kurser"'s box: its buttons are read out by their captions, OK
    // is the default, and H presses "Hent dagens kurser".
    void finneKurserOffersTheFetchAsButtons()
    {
        QtMessageBoxes boxes;
        QStringList names;
        QString isDefault;
        QTimer::singleShot(10, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            for (QAbstractButton* b : box->buttons()) names << QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name);
            isDefault = box->defaultButton()->text();
            QTest::keyClick(box, Qt::Key_H);
        });
        const BoxAnswer a = boxes.show("tekst", "Finne dagens kurs:", BoxIcon::Information, BoxButtons::FetchOrOk);
        QCOMPARE(a, BoxAnswer::FetchToday);
        names.sort();
        QCOMPARE(names, (QStringList {"Annen dato …", "Hent dagens kurser", "OK"}));
        QCOMPARE(isDefault, QString("OK"));
    }

    void leavingARateFieldAsksOncePerLeave()
    {
        Fixture f(true);
        f.click("Text13");
        for (char ch : std::string("6.5")) QTest::keyClick(f.view->windowHandle(), ch);
        QCOMPARE(f.w->rate(Currency::Nkr)->text, std::string("6.5"));
        f.click("Number(5)"); // leave by a click on a digit button
        QCOMPARE(f.realBoxes.count, 1);
        QCOMPARE(f.w->entry->text, std::string("5"));
        QCOMPARE(f.dir.read("Nkrkurs.krs"), std::string("6.5       ")); // one file, whatever its case
        QVERIFY(f.widget("Number(5)")->hasFocus());

        f.click("Text13");
        QCOMPARE(f.realBoxes.count, 1);
        f.key(Qt::Key_Tab); // leave by Tab
        QCOMPARE(f.realBoxes.count, 2);
        QCOMPARE(f.w->form.focused(), f.w->rate(Currency::Dkk));
        QVERIFY(postedEventsHandled()); // whatever the box's closing set going
        QCOMPARE(f.realBoxes.count, 2);
    }

    void aConversionFieldLocksTheDigitsAndTakesTheKeypad()
    {
        Fixture f;
        f.click("Text5");
        QVERIFY(!f.widget("Number(1)")->isEnabled());
        f.key(Qt::Key_1, Qt::KeypadModifier);
        f.key(Qt::Key_0, Qt::KeypadModifier);
        QCOMPARE(static_cast<QLineEdit*>(f.widget("Text5"))->text(), QString("10"));
        QCOMPARE(f.w->entry->text, std::string("0"));
        f.click("Command1");
        QVERIFY(f.widget("Number(1)")->isEnabled());
        QCOMPARE(static_cast<QLineEdit*>(f.widget("Text5"))->text(), QString(19, ' '));
    }

    void typingAnotherJournalNameTakesDelAway()
    {
        Fixture f;
        const std::string andre = rec("+000100.00") + rec("= 100");
        f.dir.write("andre.dad", andre);
        f.click("Number(5)");
        f.click("Operator(0)");
        QVERIFY(f.widget("Command2")->isEnabled());
        auto* name = static_cast<QComboBox*>(f.widget("Combo1"))->lineEdit();
        f.click("Combo1");
        name->selectAll();
        QTest::keyClicks(name, "andre.dad");
        QCOMPARE(f.w->journalChooser->text, std::string("andre.dad"));
        QVERIFY(!f.widget("Command2")->isEnabled());
        QCOMPARE(static_cast<QLineEdit*>(f.widget("Text2"))->text(), QString("2")); // the counter follows the name
        f.key(Qt::Key_Delete, Qt::KeypadModifier);
        f.click("Command2");
        QCOMPARE(f.dir.read("andre.dad"), andre);
        QCOMPARE(f.dir.read("forste.dad").substr(recordLength), rec("+000005.00"));
    }

    // The open list starts at the journal in use, however it came to be
    // in use: Down and Return choose the one after it, and the focus
    // goes back to the calculator.
    void theJournalListOpensOnTheJournalInUse()
    {
        struct StartedOnSjette : ShownWindow {
            StartedOnSjette() : ShownWindow(Unopened {})
            {
                open(nullptr, [this] { dir.write("Fkonf.dat", "5\r\n"); });
            }
        } f;
        auto* box = static_cast<QComboBox*>(f.widget("Combo1"));
        QCOMPARE(box->currentText(), QString("sjette.dad"));
        QCOMPARE(box->currentIndex(), 5);
        f.click("Combo1");
        f.key(Qt::Key_Down, Qt::AltModifier); // opens the list
        QTRY_VERIFY(box->view()->isVisible());
        QCOMPARE(box->view()->currentIndex().row(), 5);
        f.key(Qt::Key_Down);
        f.key(Qt::Key_Return);
        QTRY_COMPARE(f.w->journal.name(), std::string("syvende.dad"));
        QTRY_VERIFY(!box->view()->isVisible());
        // Chosen, the keys go back to the calculator.
        QTRY_VERIFY(f.widget("Operator(0)")->hasFocus());
        QCOMPARE(f.w->form.focused(), f.w->operatorButton(Operator::Plus));

        // A name typed: the list then opens on it.
        f.click("Combo1");
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), "ANDRE.dad");
        QCOMPARE(f.w->journal.name(), std::string("ANDRE.dad"));
        QCOMPARE(box->currentIndex(), 1);
        QCOMPARE(box->currentText(), QString("ANDRE.dad"));
        QCOMPARE(box->lineEdit()->cursorPosition(), 9);
    }

    void theInstallerWindowStandsAtItsTwips()
    {
        ScriptedBoxes boxes;
        StillPointer pointer;
        InstallerWindow w(".", boxes, pointer);
        FormView view(w.form);
        view.showForm();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.windowTitle(), QString("  Installere program"));
        QCOMPARE(view.size(), QSize(264, 190));
        QVERIFY(!(view.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(view.widgetFor(w.form.get("Command1"))->geometry(), QRect(197, 48, 50, 22));
        QCOMPARE(static_cast<QLineEdit*>(view.widgetFor(*w.targetFolder))->text(), QString::fromStdString(defaultTarget()));
        QVERIFY(!view.widgetFor(*w.copying)->isVisible());
    }

    void controlsStandAtTheirTwips()
    {
        Fixture f;
        // 9000 by 5205 twips for the currencies shipped (the core's test pins them).
        QCOMPARE(f.view->size(), QSize(qRound(f.w->form.width / 15.0), qRound(f.w->form.height / 15.0)));
        QCOMPARE(f.view->windowTitle(), QString("Display-kalkulator og vekslo "));
        // clang-format off
        const struct { const char* name; QRect px; } cases[] = {
            {"Number(0)", QRect(430, 211, 57, 42)}, {"List1", QRect(208, 64, 120, 283)}, // cut at the window's bottom edge
            {"T10", QRect(328, 272, 169, 22)}, {"Text18", QRect(316, -2, 284, 16)},
        };
        // clang-format on
        for (const auto& c : cases) QCOMPARE(f.view->widgetFor(f.w->form.get(c.name))->geometry(), c.px);
        auto* t10 = static_cast<QLabel*>(f.view->widgetFor(*f.w->resultRow));
        QCOMPARE(QFontInfo(t10->font()).family(), QString("Liberation Sans")); // Arial's stand-in
        QVERIFY(t10->font().bold());
        QCOMPARE(t10->text(), QString("0"));
        QVERIFY(!f.view->widgetFor(*f.w->entry)->isVisible());
        QVERIFY(!f.view->widgetFor(*f.w->operatorButtons[1])->isEnabled());
        auto* tape = static_cast<TapeView*>(f.view->widgetFor(*f.w->tape));
        QCOMPARE(tape->lineCount(), 1);
    }
};

QTEST_MAIN(WindowModelGui)
#include "window_model_gui_test.moc"
