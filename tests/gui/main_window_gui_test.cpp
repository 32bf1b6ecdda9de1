// The real Qt window over the core: clicks reach the model through the
// window, the journal grows, and controls stand where their twips say.
#include "mainwindow/main_window.h"
#include "qtview/form_view.h"
#include "support/fakes.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QtTest>

using namespace valkalk;
using namespace valkalk::test;

// Drives the calculator's real Qt window over a core set up with a temporary directory, scripted
// message boxes and a fixed clock. Each test builds its own Fixture, so no files or window state
// pass between them. Clicks enter through the view, and results are read back from the model, the
// journal file and the Qt widgets.
class MainWindowGui : public QObject {
    Q_OBJECT

    struct Fixture {
        TempDir dir;
        ScriptedBoxes boxes;
        FixedClock clock;
        // Order matters: members are destroyed in reverse, so the view goes before the window
        // whose form it was built on, and both before the fakes.
        std::unique_ptr<MainWindow> w;
        std::unique_ptr<FormView> view;

        Fixture()
        {
            w = makeMainWindow(dir.path(), boxes, clock);
            startUp(*w);
            view = std::make_unique<FormView>(w->form);
            view->showForm();
            QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        }
        // A real click: through the window, as the mouse delivers it.
        void click(const char* name)
        {
            // Aimed at the window rather than the widget, so Qt itself finds what lies under the
            // point; a covered button would miss its click.
            QWidget* target = view->widgetFor(w->form.get(name));
            QPoint at = target->mapTo(view.get(), target->rect().center());
            QTest::mouseClick(view->windowHandle(), Qt::LeftButton, {}, at);
        }
    };

private slots:
    void clickingPlusPostsTheEntry()
    {
        Fixture f;
        f.click("Number(5)");
        QCOMPARE(f.w->Lese->text, std::string("5"));
        f.click("Operator(0)");
        QCOMPARE(f.dir.read("forste.dad").size(), size_t(40));
        // substr(20) runs to the end, so the entry must fill bytes 20 to 39 exactly.
        QCOMPARE(f.dir.read("forste.dad").substr(20), rec("+000005.00"));
        QCOMPARE(f.w->form.focused(), f.w->Operator[0]);
        QCOMPARE(static_cast<QPushButton*>(f.view->widgetFor(*f.w->Operator[0]))->hasFocus(), true);
        QVERIFY(f.boxes.unexpected.empty());
    }

    void controlsStandAtTheirTwips()
    {
        Fixture f;
        QCOMPARE(f.view->size(), QSize(600, 347));
        QCOMPARE(f.view->windowTitle(), QString("Display-kalkulator og vekslo "));
        // Unclipped: List1 reaches 64 + 376 = 440, though the view is 347 high.
        const struct { const char* name; QRect px; } cases[] = {
            {"Number(0)", QRect(430, 211, 57, 42)}, {"List1", QRect(208, 64, 120, 376)},
            {"T10", QRect(328, 272, 169, 22)}, {"Text18", QRect(316, -2, 313, 16)},
        };
        for (const auto& c : cases) QCOMPARE(f.view->widgetFor(f.w->form.get(c.name))->geometry(), c.px);
        auto* t10 = static_cast<QLabel*>(f.view->widgetFor(*f.w->T10));
        QCOMPARE(t10->font().family(), QString("Arial"));
        QVERIFY(t10->font().bold());
        QCOMPARE(t10->text(), QString("0"));
        // Hidden, yet its text still collects the digits typed.
        QVERIFY(!f.view->widgetFor(*f.w->Lese)->isVisible());
        QVERIFY(!f.view->widgetFor(*f.w->Operator[1])->isEnabled());
        auto* tape = static_cast<QListView*>(f.view->widgetFor(*f.w->List1));
        QCOMPARE(tape->model()->rowCount(), 1);
        QVERIFY(tape->uniformItemSizes());
    }
};

QTEST_MAIN(MainWindowGui)
#include "main_window_gui_test.moc"
