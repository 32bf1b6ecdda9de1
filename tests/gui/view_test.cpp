// SPDX-License-Identifier: GPL-3.0-or-later
// What only the real window can get wrong: Qt's double-clicks, keys that
// reach a field, the frame's close button, what is drawn, Qt's own texts.
#include "qtview/tape_view.h"
#include "support/posted_events.h"
#include "support/view_harness.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimer>
#include <QtTest>
#include <gtest/gtest.h>

using namespace valkalk;
using namespace valkalk::test;

namespace {

QLineEdit* field(ViewHarness& h, const char* name) { return static_cast<QLineEdit*>(h.widget(name)); }

// The first and last dark columns of a widget's drawing inside a rect.
std::pair<int, int> inkColumns(QWidget* l, QRect inside)
{
    const QImage img = l->grab().toImage();
    int left = -1, right = -1;
    for (int x = inside.left(); x <= inside.right(); ++x)
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            if (qGray(img.pixel(x, y)) < 128) {
                if (left < 0) left = x;
                right = x;
                break;
            }
    return {left, right};
}

} // namespace

TEST(View, QuickRepeatedClicksReachQtAsDoubleClicksAndCountOnce)
{
    ViewHarness h;
    h.start();
    h.run("1 0 0");
    EXPECT_GT(h.doubleClicksSeen, 0) << "the clicks were not quick enough to test anything";
    EXPECT_EQ(h.text("Lese"), "100");
}

TEST(View, TheKeypadsDecimalKeyTypesAPointIntoAnAmountField)
{
    // The English keypad sends a point, the Norwegian one a comma.
    for (Qt::Key decimal : {Qt::Key_Period, Qt::Key_Comma}) {
        ViewHarness h;
        h.start();
        h.run("type:Text9:2 focus:Text4"); // EUR at 2 to the dollar
        for (Qt::Key k : {Qt::Key_2, decimal, Qt::Key_5}) QTest::keyClick(h.view->windowHandle(), k, Qt::KeypadModifier);
        EXPECT_EQ(h.text("Text4"), "2.5");
        EXPECT_EQ(h.text("Text10"), "1.25");
        EXPECT_EQ(h.text("Lese"), "0") << "the calculator is locked meanwhile";
    }
}

TEST(View, ClosingFromTheFrameLetsARateFieldAskFirst)
{
    ViewHarness h;
    h.start();
    h.run("focus:Text13 type:Text13:7,5 yes");
    h.view->close();
    EXPECT_EQ(h.boxes.shown.size(), 1u);
    EXPECT_EQ(h.dir.read("Nkrkurs.krs"), "7,5       ");
    EXPECT_FALSE(h.w->form.shown());

    ViewHarness quiet;
    quiet.start();
    quiet.run("5");
    quiet.view->close();
    EXPECT_TRUE(quiet.boxes.shown.empty());
    EXPECT_FALSE(quiet.w->form.shown());
}

// Ctrl is "=" in this window, so no text field's menu may offer Ctrl+C
// and the like: they would close the sum instead.
TEST(View, NoFieldsMenuNamesACtrlShortcut)
{
    ViewHarness h;
    h.start();
    for (const char* name : {"Text2", "Text5", "Combo1", "Text13"}) {
        SCOPED_TRACE(name);
        QWidget* target = h.widget(name);
        if (auto* cb = qobject_cast<QComboBox*>(target)) target = cb->lineEdit();
        QTest::mouseClick(h.view->windowHandle(), Qt::RightButton, {}, target->mapTo(h.view.get(), target->rect().center()));
        QMenu* menu = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }));
        int entries = 0;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator()) continue;
            ++entries;
            EXPECT_FALSE(a->text().contains('\t')) << a->text().toStdString();
        }
        EXPECT_GE(entries, 5) << "the field's usual menu";
        menu->close();
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    }
    EXPECT_TRUE(h.boxes.shown.empty());
}

namespace {

// Lines "1", "2", ... of a tape as long as the test wants, read when drawn.
class NumberedLines : public LineSource {
public:
    explicit NumberedLines(std::int64_t n) : n_(n) {}
    std::int64_t count() const override { return n_; }
    std::string line(std::int64_t i) const override { return std::to_string(i + 1); }

private:
    std::int64_t n_;
};

bool lastLineInSight(ViewHarness& h, TapeView* tape)
{
    const QRect last = tape->lineRect(tape->lineCount() - 1);
    const QRect line(tape->viewport()->mapTo(h.view.get(), last.topLeft()), last.size());
    return tape->viewport()->rect().contains(last) && h.view->rect().contains(line);
}

} // namespace

TEST(View, TheTapesLastLineStaysInTheWindow)
{
    ViewHarness h;
    h.start();
    auto* tape = static_cast<TapeView*>(h.widget("List1"));
    std::string clicks;
    for (int i = 0; i < 24; ++i) clicks += "1 + ";
    h.run(clicks);
    ASSERT_EQ(h.tape().size(), 25u);
    EXPECT_TRUE(lastLineInSight(h, tape)) << "after 25 lines";

    h.w->form.setItems(*h.w->tape, std::vector<std::string>(32766, "+000001.00"));
    h.run("7");
    ASSERT_EQ(h.tape().size(), 32767u);
    EXPECT_EQ(h.tape().back(), "+000007.00");
    EXPECT_TRUE(lastLineInSight(h, tape)) << "after 32767 lines";
}

TEST(View, ATapeLongerThanQtCanCountShowsItsNewestLinesAndReachesEveryOne)
{
    ViewHarness h;
    h.start();
    auto* tape = static_cast<TapeView*>(h.widget("List1"));
    const std::int64_t n = std::int64_t(1) << 33; // past Qt's int rows and pixels
    h.w->form.setItemSource(*h.w->tape, std::make_shared<NumberedLines>(n));
    h.w->form.select(*h.w->tape, n - 1); // as "lese alle" leaves it
    qApp->processEvents();
    EXPECT_TRUE(lastLineInSight(h, tape));
    EXPECT_EQ(tape->lineText(n - 1), QString::number(n));
    EXPECT_LE(tape->verticalScrollBar()->maximum(), 1 << 30);

    h.run("7"); // the entry's line after them
    EXPECT_EQ(tape->lineCount(), n + 1);
    EXPECT_EQ(tape->lineText(n), "+000007.00");
    EXPECT_TRUE(lastLineInSight(h, tape));

    // A click picks exactly the line under it, however far down.
    h.mouseClick(tape->viewport()->mapTo(h.view.get(), tape->lineRect(n - 2).center()));
    EXPECT_EQ(h.w->tape->selected, n - 2);

    // The bar reaches the start, the middle and the end again.
    QScrollBar* bar = tape->verticalScrollBar();
    bar->setValue(0);
    EXPECT_EQ(tape->topLine(), 0);
    bar->setValue(bar->maximum() / 2);
    EXPECT_NEAR(static_cast<double>(tape->topLine()), static_cast<double>(n) / 2, 16.0);
    bar->setValue(bar->maximum());
    EXPECT_TRUE(lastLineInSight(h, tape));
}

TEST(View, OpeningAndClosingTheJournalListChoosesNothing)
{
    ViewHarness h;
    // Fjerde.dad: not the list's first name, which is what makes Qt report
    // an activation when the list opens. Written as no choice would write it.
    h.dir.write("Fkonf.dat", "1\r\n3\r\n");
    h.start();
    auto* combo = static_cast<QComboBox*>(h.widget("Combo1"));
    const QPoint arrow = combo->mapTo(h.view.get(), QPoint(combo->width() - 5, combo->height() / 2));
    // A user's clicks a double-click interval apart: the open list takes no
    // click sooner, and the next click on the arrow is no double-click.
    const auto pause = [] { QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50); };
    for (const char* closing : {"Escape", "a click beside the list"}) {
        SCOPED_TRACE(closing);
        h.mouseClick(arrow);
        ASSERT_TRUE(combo->view()->isVisible());
        pause();
        if (std::string(closing) == "Escape")
            QTest::keyClick(combo->view(), Qt::Key_Escape);
        else
            QTest::mouseClick(combo->view()->window(), Qt::LeftButton, {}, QPoint(-20, -20)); // the list's own window
        EXPECT_TRUE(QTest::qWaitFor([&] { return !combo->view()->isVisible(); }));
        EXPECT_TRUE(postedEventsHandled()); // a choice the closing set going would be made by now
        EXPECT_EQ(h.dir.read("Fkonf.dat"), "1\r\n3\r\n");
        EXPECT_EQ(h.text("Combo1"), "fjerde.dad");
        EXPECT_EQ(h.w->journalChooser->text, "fjerde.dad");
        EXPECT_TRUE(h.boxes.shown.empty());
        pause();
    }
    h.run("pick:4");
    EXPECT_EQ(h.dir.read("Fkonf.dat"), "4\r\n");
}

// By keys alone: the list opened with Alt+Down, a name stepped to, and
// Return or Enter chooses it exactly as a click does. Keys go through the
// list's own window, as a real keyboard's do (Qt takes Return there as a
// shortcut first).
TEST(View, KeysInTheOpenJournalListChooseAsAClickDoes)
{
    for (Qt::Key choose : {Qt::Key_Return, Qt::Key_Enter}) {
        ViewHarness h;
        h.dir.write("tredje.dad", std::string(60, ' '));
        h.start();
        auto* combo = static_cast<QComboBox*>(h.widget("Combo1"));
        h.run("focus:Combo1");
        QTest::keyClick(h.view->windowHandle(), Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return combo->view()->isVisible(); }));
        QWindow* list = combo->view()->window()->windowHandle();
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, choose, choose == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !combo->view()->isVisible(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(h.dir.read("Fkonf.dat"), "2\r\n");
        EXPECT_EQ(h.text("Combo1"), "tredje.dad");
        EXPECT_EQ(h.text("Text2"), "3") << "the counter follows the choice";
        EXPECT_TRUE(h.boxes.shown.empty());
    }
}

TEST(View, QuestionsAreInBokmaalAndAsWideAsTheirTitle)
{
    ViewHarness h;
    h.start();
    struct Seen {
        QStringList buttons;
        int width = 0, titleWidth = 0;
    };
    // Enter answers Ja, Escape Nei.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        Seen seen;
        QTimer poll; // looks, once the box is up, and answers it
        QObject::connect(&poll, &QTimer::timeout, [&seen, &poll, key] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            poll.stop();
            for (QAbstractButton* b : box->buttons()) seen.buttons << b->text();
            seen.width = box->width();
            QFont title = QFontDatabase::systemFont(QFontDatabase::TitleFont);
            title.setBold(true);
            seen.titleWidth = QFontMetrics(title).horizontalAdvance(box->windowTitle());
            QTest::keyClick(box, key);
        });
        poll.start(10);
        const bool yes =
            static_cast<QtMessageBoxes&>(h.realBoxes)
                .QtMessageBoxes::ask("Endringer i kursfeltet. Vil du lagre ny verdi? ", "Lagring av innskrevne kurser");
        EXPECT_EQ(yes, key == Qt::Key_Return);
        seen.buttons.sort();
        EXPECT_EQ(seen.buttons, (QStringList {"&Ja", "&Nei"}));
        EXPECT_GE(seen.width, seen.titleWidth + 100) << "room for the title beside the frame's buttons";
    }
}

TEST(View, QtsOwnTextsAreInBokmaal)
{
    ViewHarness h;
    h.start();
    std::unique_ptr<QMenu> menu(field(h, "Text13")->createStandardContextMenu());
    QStringList texts;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) texts << a->text().section('\t', 0, 0);
    EXPECT_EQ(texts, (QStringList {"&Angre", "&Gjør om", "Klipp &ut", "&Kopier", "&Lim inn", "Slett", "Merk alt"}));
}

TEST(View, AFieldShowsItsTextFromTheStartOnceLeft)
{
    ViewHarness h;
    h.dir.write("Tkst.krs", "GBP       ");
    h.start();
    h.run("focus:Text15 no key:tab"); // Tab into the name field: all of it chosen, its start in sight
    QLineEdit* name = field(h, "Text16");
    ASSERT_TRUE(name->hasFocus());
    EXPECT_EQ(name->selectedText(), "GBP       ");
    name->grab(); // drawn, and so scrolled where the cursor is
    EXPECT_EQ(name->cursorPosition(), 0);
    EXPECT_LT(name->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), 6) << "scrolled to the blanks after GBP";
    h.run("no key:tab"); // and on
    ASSERT_EQ(h.boxes.shown.size(), 2u);
    for (const char* name : {"Text16", "Text17"}) {
        EXPECT_EQ(field(h, name)->cursorPosition(), 0) << name;
        QLineEdit* e = field(h, name);
        const int left = inkColumns(e, e->rect().adjusted(2, 2, -2, -2)).first;
        EXPECT_GE(left, 0) << name << " shows no text";
        EXPECT_LT(left, 6) << name << " is scrolled";
    }
}

TEST(View, TheJournalBoxShowsEveryNameWholeAndItsListIsWideEnough)
{
    ViewHarness h;
    h.start();
    auto* combo = static_cast<QComboBox*>(h.widget("Combo1"));
    EXPECT_EQ(combo->completer(), nullptr);
    EXPECT_EQ(combo->view()->textElideMode(), Qt::ElideNone);
    for (const std::string& name : h.w->journalChooser->lines.all()) {
        h.w->set(h.w->journalChooser, name);
        QLineEdit* e = combo->lineEdit();
        EXPECT_LE(QFontMetrics(e->font()).horizontalAdvance(QString::fromStdString(name)), e->contentsRect().width() - 4) << name;
        EXPECT_EQ(e->cursorPosition(), 0) << name;
        EXPECT_GE(combo->view()->minimumWidth(),
                  QFontMetrics(combo->view()->font()).horizontalAdvance(QString::fromStdString(name)))
            << name;
    }
}
