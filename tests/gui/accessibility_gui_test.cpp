// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader gets from the real window, read through Qt's
// accessible interfaces in the process: names a listener can tell apart,
// the tape as a list of lines, values as text, and what is announced.
// (Offscreen, Qt sends no accessibility events: the AT-SPI test hears
// them, and reads the same tree from outside.)
#include "qtview/accessibility.h"
#include "qtview/context_menu.h"
#include "qtview/form_view.h"
#include "qtview/keypad_application.h"
#include "qtview/qt_services.h"
#include "qtview/tape_view.h"
#include "support/shown_window.h"
#include "window/window_model.h"

#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/qtestspontaneevent.h>
#include <QtTest>

using namespace valkalk;
using namespace valkalk::test;

namespace {

struct Fixture : ShownWindow {
    QString announced() { return view->findChild<Announcer*>()->said(); }
    QAccessibleInterface* of(const char* name) { return QAccessible::queryAccessibleInterface(widget(name)); }
    void keys(std::initializer_list<Qt::Key> keys, Qt::KeyboardModifiers mods = Qt::KeypadModifier)
    {
        for (Qt::Key k : keys) QTest::keyClick(view->windowHandle(), k, k == Qt::Key_Control ? Qt::NoModifier : mods);
        QCoreApplication::processEvents(); // the announcements go out once the handler is done
    }
};

// The program's application, told by the test whether a screen reader
// listens (offscreen, Qt's accessibility never comes on).
struct Application : ValkalkApplication {
    using ValkalkApplication::ValkalkApplication;
    bool listening = false;
    bool screenReaderListens() const override { return listening; }
};

// Takes every key the system gives the program and keeps it, as Qt's
// bridge to a screen reader does while it asks the screen reader.
struct BridgeLike : QObject {
    int seen = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if ((e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) || !e->spontaneous()) return false;
        ++seen;
        return true;
    }
};

// A key as the platform gives it: its keysym and lock state, sent to the
// window as the system's own.
void systemKey(QWindow* window, int key, Qt::KeyboardModifiers mods, quint32 keysym, quint32 nativeMods, const QString& text)
{
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent e(type, key, mods, 0, keysym, nativeMods, text);
        QSpontaneKeyEvent::setSpontaneous(&e);
        qApp->notify(window, &e);
    }
}

} // namespace

class Accessibility : public QObject {
    Q_OBJECT

private slots:
    void theWindowIsAFrameAndItsControlsAreNamedApart()
    {
        Fixture f;
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(f.view.get());
        QCOMPARE(window->role(), QAccessible::Window); // a frame on AT-SPI
        QCOMPARE(window->text(QAccessible::Name), QString("Display-kalkulator og vekslo "));
        // clang-format off
        const struct { const char* control; const char* name; const char* caption; } cases[] = {
            {"Command6", "Hjelp – kalkulatoren", "Hjelp"}, {"Command18", "Hjelp – journalfilene", "Hjelp"},
            {"Command19", "Hjelp – kursene", "Hjelp"},     {"Command17", "Hjelp – omregningen", "Hjelp"},
            {"Operator(0)", "pluss", "+"}, {"Operator(1)", "minus", "-"}, {"Operator(2)", "gange", "x"},
            {"Operator(3)", "dele", "/"},  {"Desim", "desimaltegn", "."}, {"liksom", "er lik (Ctrl)", "= (Ctrl)"},
        };
        // clang-format on
        for (const auto& c : cases) {
            QCOMPARE(f.of(c.control)->text(QAccessible::Name), QString(c.name));
            QCOMPARE(static_cast<QPushButton*>(f.view->widgetFor(f.w->form.get(c.control)))->text(), QString(c.caption));
        }
        QAccessibleInterface* journal = f.of("Combo1");
        QCOMPARE(journal->role(), QAccessible::ComboBox);
        QCOMPARE(journal->text(QAccessible::Name), QString("Journalfil"));
        QCOMPARE(journal->text(QAccessible::Value), QString("forste.dad"));
        QVERIFY(journal->state().editable);
        QCOMPARE(journal->childCount(), 2);
        QCOMPARE(journal->child(1)->role(), QAccessible::EditableText);
        QCOMPARE(journal->indexOfChild(journal->child(1)), 1);
        // The rate fields and "Dagens kurs er:" name the right-click entry
        // that fetches today's rates: to the eye and to the ear.
        for (const char* name : {"Text13", "Text7", "Text15", "Text16", "Label11"})
            QVERIFY2(f.view->widgetFor(f.w->form.get(name))->toolTip().contains("«Hent dagens kurser fra Norges Bank»"), name);
        QVERIFY(f.of("Text13")->text(QAccessible::Description).contains("Hent dagens kurser fra Norges Bank"));
    }

    void theTapesLinesAreItemsAndANewOneIsAnnounced()
    {
        Fixture f;
        f.keys({Qt::Key_6, Qt::Key_0, Qt::Key_Plus, Qt::Key_4, Qt::Key_0, Qt::Key_Plus});
        QAccessibleInterface* tape = f.of("List1");
        QCOMPARE(tape->role(), QAccessible::List);
        QCOMPARE(tape->text(QAccessible::Name), QString("Strimmel"));
        QCOMPARE(tape->childCount(), 3);
        QAccessibleInterface* last = tape->child(2);
        QCOMPARE(last->role(), QAccessible::ListItem);
        QCOMPARE(last->text(QAccessible::Name), QString("pluss 40,00")); // shown as "+000040.00"
        QCOMPARE(last->parent()->object(), f.view->widgetFor(*f.w->tape));
        QCOMPARE(tape->indexOfChild(last), 2);
        QCOMPARE(f.view->findChild<TapeView*>()->lineText(2), QString("+000040.00"));
        QCOMPARE(f.announced(), QString("40")); // the entry typed, not its padded line

        f.keys({Qt::Key_Control});
        QCOMPARE(tape->child(tape->childCount() - 2)->text(QAccessible::Name), QString("lik 100"));
        QCOMPARE(tape->child(tape->childCount() - 1)->text(QAccessible::Name), QString("strek"));
        // The result row gives its value as text; "= 100" is said once.
        QAccessibleInterface* result = f.of("T10");
        QCOMPARE(result->text(QAccessible::Name), QString("Resultat"));
        QVERIFY(result->textInterface());
        QCOMPARE(result->textInterface()->text(0, result->textInterface()->characterCount()), QString("= 100"));
        QCOMPARE(f.announced(), QString("lik 100"));
    }

    // A notice line is reached by Tab while it holds a text, which Ctrl+C
    // copies from there; blank, the Tab key passes it by.
    void aNoticeLineIsReachedByTabWhileItHoldsAText()
    {
        Fixture f;
        f.w->notices.enable(true);
        f.w->notices.setUpper("Strimmelen er lagret i /tmp/x.txt");
        f.w->form.setText(*f.w->lowerNotice, std::string(30, ' '));
        f.widget("Command23")->setFocus(Qt::TabFocusReason); // "Finne kurser", just before them
        QTest::keyClick(f.view->windowHandle(), Qt::Key_Tab);
        QCOMPARE(f.w->form.focused(), f.w->upperNotice);
        QVERIFY(f.of("Text18")->state().focusable);
        QTest::keyClick(f.view->windowHandle(), Qt::Key_Tab);
        QVERIFY(f.w->form.focused() != f.w->lowerNotice);
        QVERIFY(!f.of("Text19")->state().focusable);
    }

    // A display row and the result are reached by Tab from the tape; there
    // the Menu key opens their menu, and Ctrl+C copies their value.
    void theRowsMenuAndCopyHaveKeys()
    {
        Fixture f;
        QtClipboard clipboard;
        f.w->tapeMenu.clipboard = &clipboard;
        f.keys({Qt::Key_5, Qt::Key_Plus});
        f.widget("List1")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f.view->windowHandle(), Qt::Key_Tab);
        QCOMPARE(f.w->form.focused(), f.w->displayRows[1]);
        QTest::keyClick(f.view->windowHandle(), Qt::Key_Menu);
        QCoreApplication::processEvents();
        QCOMPARE(f.announced(), QString("Display rad 1, meny: Kopier"));
        QApplication::activePopupWidget()->close();
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(f.view->windowHandle(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("5"));
        QCOMPARE(f.w->tapeCount(), 2); // and the keys worked nothing
    }

    // Each kind of tape line as a listener hears it.
    void aTapeLineIsHeardAsAnAmount()
    {
        // clang-format off
        const struct { const char* line; const char* heard; } lines[] = {
            {"+000042.00", "pluss 42,00"}, {"-000005.50", "minus 5,50"}, {"x000004.00", "ganger 4,00"},
            {"/000002.00", "delt på 2,00"}, {"+-00003.00", "pluss minus 3,00"}, {" 000000.50", "0,50"},
            {"= 265.4", "lik 265,4"}, {"= -3", "lik minus 3"}, {"--------------------", "strek"},
            {"Ikke fullført", "Ikke fullført"}, {"  Kl: 14:05:09", "klokken 14.05.09"},
            {"  Dat:01-08-2027", "dato 8. januar 2027"}, {"12%", "12 prosent"}, {"Annet program 1", "Annet program 1"},
        };
        // clang-format on
        for (const auto& l : lines) QCOMPARE(spokenLine(QString::fromUtf8(l.line)), QString::fromUtf8(l.heard));
    }

    // A transfer is pressed, not passed over: Tab onto its button does
    // nothing; Return or Space on it transfers, and says so once.
    void aTransferIsPressedAndHeard()
    {
        Fixture f;
        f.keys({Qt::Key_2, Qt::Key_6, Qt::Key_5, Qt::Key_Period, Qt::Key_4, Qt::Key_Plus});
        f.widget("Command9")->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        auto* eur = static_cast<QLineEdit*>(f.widget("Text4"));
        QCOMPARE(eur->text(), QString());
        for (Qt::Key k : {Qt::Key_Return, Qt::Key_Space}) {
            f.w->form.setText(*f.w->amount(Currency::Eur), "");
            QTest::keyClick(f.view->windowHandle(), k);
            QCoreApplication::processEvents();
            QCOMPARE(eur->text(), QString("265.4"));
            QCOMPARE(f.announced(), QString("265.4 overført som EUR"));
        }
        // Where another amount was still the one in use, the sum stands in
        // that field, and is said so.
        f.w->form.type(*f.w->amount(Currency::Chf), "1");
        f.widget("Command9")->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QTest::keyClick(f.view->windowHandle(), Qt::Key_Space);
        QCoreApplication::processEvents();
        const std::string chf = f.w->amount(Currency::Chf)->text, eurNow = f.w->amount(Currency::Eur)->text;
        QCOMPARE(f.announced(), QString("265.4 overført som ") + (chf == "265.4" ? "CHF" : "EUR"));
        QVERIFY2(chf == "265.4" || eurNow == "265.4", (chf + " / " + eurNow).c_str());
    }

    void theCurrentLineIsSpokenWhileTheTapeHasTheFocus()
    {
        Fixture f;
        f.keys({Qt::Key_1, Qt::Key_Plus, Qt::Key_2, Qt::Key_Plus});
        auto* tape = static_cast<TapeView*>(f.view->widgetFor(*f.w->tape));
        QTest::mouseClick(f.view->windowHandle(), Qt::LeftButton, {},
                          tape->viewport()->mapTo(f.view.get(), tape->lineRect(0).center()));
        QTest::keyClick(f.view->windowHandle(), Qt::Key_Down);
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(tape);
        QCOMPARE(list->focusChild()->text(QAccessible::Name), QString("pluss 1,00"));
        QVERIFY(list->focusChild()->state().focused);
        QVERIFY(list->focusChild()->state().selected);
        QVERIFY(!list->child(0)->state().selected);
    }

    // While a screen reader listens, the keypad's calculator keys with Num
    // Lock on reach the calculator past a filter like Qt's bridge,
    // installed after the window's (first in line, as the bridge puts
    // itself whenever a listener comes); the rest, and every key while no
    // screen reader listens, meet the filter as before.
    void keypadKeysWithNumLockGoPastTheScreenReadersBridge_data()
    {
        QTest::addColumn<bool>("listening");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("keypad");
        QTest::addColumn<quint32>("keysym");
        QTest::addColumn<quint32>("lock"); // X's Mod2: Num Lock
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("toCalculator");
        QTest::newRow("keypad 6") << true << int(Qt::Key_6) << true << 0xffb6u << 0x10u << "6" << true;
        QTest::newRow("keypad 6, lock not reported") << true << int(Qt::Key_6) << true << 0xffb6u << 0u << "6" << true;
        QTest::newRow("keypad decimal, Norwegian") << true << int(Qt::Key_Comma) << true << 0xffacu << 0x10u << "," << true;
        QTest::newRow("keypad +") << true << int(Qt::Key_Plus) << true << 0xffabu << 0x10u << "+" << true;
        QTest::newRow("keypad + on Wayland") << true << int(Qt::Key_Plus) << false << 0xffabu << 0x10u << "+" << true;
        QTest::newRow("keypad + with Num Lock off") << true << int(Qt::Key_Plus) << true << 0xffabu << 0u << "+" << false;
        QTest::newRow("keypad 6 with Num Lock off") << true << int(Qt::Key_Right) << true << 0xff98u << 0u << "" << false;
        QTest::newRow("main row 5") << true << int(Qt::Key_5) << false << 0x35u << 0x10u << "5" << false;
        QTest::newRow("keypad 6, no screen reader") << false << int(Qt::Key_6) << true << 0xffb6u << 0x10u << "6" << false;
    }
    void keypadKeysWithNumLockGoPastTheScreenReadersBridge()
    {
        QFETCH(bool, listening);
        QFETCH(int, key);
        QFETCH(bool, keypad);
        QFETCH(quint32, keysym);
        QFETCH(quint32, lock);
        QFETCH(QString, text);
        QFETCH(bool, toCalculator);
        auto* app = static_cast<Application*>(qApp);
        Fixture f;
        f.keys({Qt::Key_1}); // an entry for "+" to post
        app->listening = listening;
        BridgeLike bridge;
        qApp->installEventFilter(&bridge);
        // What the calculator shows of a key: a tape line, an entry, a posting.
        auto state = [&] {
            return QString("%1 %2 %3")
                .arg(f.w->tapeCount())
                .arg(QString::fromStdString(f.w->machine.entry()))
                .arg(std::filesystem::file_size(f.dir.path() / "forste.dad"));
        };
        const QString before = state();
        systemKey(f.view->windowHandle(), key, keypad ? Qt::KeypadModifier : Qt::NoModifier, keysym, lock, text);
        app->listening = false;
        QCOMPARE(bridge.seen, toCalculator ? 0 : 2);
        QCOMPARE(state() != before, toCalculator);
    }

    // What changes the tape or the journal without a line of its own is
    // said once, in words; a menu says its first entry as it opens.
    void whatIsNotShownAsItHappensIsSaid()
    {
        Fixture f;
        auto said = [&] {
            QCoreApplication::processEvents();
            return f.announced();
        };
        f.keys({Qt::Key_7, Qt::Key_Plus});
        f.key(Qt::Key_Delete);
        QCOMPARE(said(), QString("Slettet +000007.00"));
        f.click("Command10"); // lese alle
        const std::int64_t records = static_cast<std::int64_t>(std::filesystem::file_size(f.dir.path() / "forste.dad") / 20);
        QCOMPARE(said(), QString("Leste inn %1 linjer fra forste.dad").arg(records));
        popUpFromKeyboard(*f.w->tape, f.widget("List1"));
        QCOMPARE(said(), QString("Strimmel, meny: Kopier linje"));
        QApplication::activePopupWidget()->close();
        f.w->form.pickFromList(*f.w->journalChooser, 1);
        QCOMPARE(said(), QString("andre.dad valgt, 0 poster"));
        f.boxes.expect(BoxAnswer::Yes);
        f.click("Command11"); // Slette
        QCOMPARE(said(), QString("Alt i andre.dad er slettet"));
        QVERIFY(f.boxes.unexpected.empty());
    }

    void aTapeOfAnyLengthGivesItsNewestLine()
    {
        Fixture f;
        f.w->form.setItems(*f.w->tape, std::vector<std::string>(100000, "+000001.00"));
        f.keys({Qt::Key_7});
        QAccessibleInterface* tape = f.of("List1");
        QCOMPARE(tape->childCount(), 100001);
        QCOMPARE(tape->child(100000)->text(QAccessible::Name), QString("pluss 7,00"));
        for (int i = 0; i < 5000; ++i) QVERIFY(tape->child(i)); // walked by a reader: only so many are kept
        QCOMPARE(tape->child(99999)->text(QAccessible::Name), QString("pluss 1,00"));
    }
};

// The program's own application object, which sees every event first.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    QTEST_DISABLE_KEYPAD_NAVIGATION
    Accessibility test;
    return QTest::qExec(&test, argc, argv);
}
#include "accessibility_gui_test.moc"
