// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader gets from the real window, read through Qt's
// accessible interfaces in the process: names a listener can tell apart,
// the tape as a list of lines, values as text, and what is announced.
// (Offscreen, Qt sends no accessibility events: the AT-SPI test hears
// them, and reads the same tree from outside.)
#include "mainwindow/main_window.h"
#include "qtview/accessibility.h"
#include "qtview/form_view.h"
#include "qtview/tape_view.h"
#include "support/shown_window.h"

#include <QAccessible>
#include <QComboBox>
#include <QPushButton>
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
        QCOMPARE(last->text(QAccessible::Name), QString("+000040.00"));
        QCOMPARE(last->parent()->object(), f.view->widgetFor(*f.w->tape));
        QCOMPARE(tape->indexOfChild(last), 2);
        QCOMPARE(f.announced(), QString("+000040.00")); // the newest line, as the tape prints it

        f.keys({Qt::Key_Control});
        QCOMPARE(tape->child(tape->childCount() - 2)->text(QAccessible::Name), QString("= 100"));
        // The result row gives its value as text; "= 100" is said once.
        QAccessibleInterface* result = f.of("T10");
        QCOMPARE(result->text(QAccessible::Name), QString("Resultat"));
        QVERIFY(result->textInterface());
        QCOMPARE(result->textInterface()->text(0, result->textInterface()->characterCount()), QString("= 100"));
        QCOMPARE(f.announced(), QString("= 100"));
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
        QCOMPARE(list->focusChild()->text(QAccessible::Name), QString("+000001.00"));
        QVERIFY(list->focusChild()->state().focused);
        QVERIFY(list->focusChild()->state().selected);
        QVERIFY(!list->child(0)->state().selected);
    }

    void aTapeOfAnyLengthGivesItsNewestLine()
    {
        Fixture f;
        f.w->form.setItems(*f.w->tape, std::vector<std::string>(100000, "+000001.00"));
        f.keys({Qt::Key_7});
        QAccessibleInterface* tape = f.of("List1");
        QCOMPARE(tape->childCount(), 100001);
        QCOMPARE(tape->child(100000)->text(QAccessible::Name), QString("+000007.00"));
        for (int i = 0; i < 5000; ++i) QVERIFY(tape->child(i)); // walked by a reader: only so many are kept
        QCOMPARE(tape->child(99999)->text(QAccessible::Name), QString("+000001.00"));
    }
};

QTEST_MAIN(Accessibility)
#include "accessibility_gui_test.moc"
