// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtview/valkalk_program.h"

#include "qtview/form_view.h"
#include "qtview/norwegian.h"
#include "qtview/qt_services.h"
#include "qtview/qt_web_client.h"
#include "qtview/rate_date_dialog.h"
#include "qtview/single_window.h"
#include "qtview/tape_paper.h"
#include "window/window_model.h"

#include <QApplication>
#include <QTimer>

#include <optional>

namespace valkalk {

namespace {

// How long a window that is never painted (mapped where no one sees it)
// keeps later starts waiting for its rendezvous.
constexpr int latestListenMs = 250;

// Tells once when the window it watches has painted its first frame: in
// the event loop's next turn, after the paint and the frame's handing to
// the display, which happen after this filter sees the paint event.
class FirstFrame : public QObject {
public:
    explicit FirstFrame(std::function<void()> told) : told_(std::move(told)) {}
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && told_) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, std::exchange(told_, nullptr));
        }
        return false;
    }

private:
    std::function<void()> told_;
};

} // namespace

int runValkalk(const char* desktopId, const std::function<void()>& firstFrame)
{
    installNorwegianTexts();
    QApplication::setApplicationName("valkalk");
    QGuiApplication::setDesktopFileName(desktopId);

    QtMessageBoxes boxes;
    // One window per folder, claimed before start-up writes its time stamp:
    // a second start only brings the first window forward.
    const std::optional<FolderClaim> claim = claimFolder(".", boxes);
    if (!claim) return 0;

    SystemClock clock;
    QtMousePointer pointer;
    QtClipboard clipboard;
    QtTapeOutput paper;
    QtRateDateQuestion rateDate;
    auto window = makeWindowModel(".", boxes, clock);
    // A fetch still under way when the window goes answers nobody,
    // whichever of the two goes first.
    QtWebClient web;
    QtTimers timers;
    window->rateFetch.web = &web;
    window->rateFetch.rateDate = &rateDate;
    window->rateFetch.timers = &timers;
    window->rateFetch.pointer = &pointer;
    window->tapeMenu.clipboard = &clipboard;
    window->tapeMenu.output = &paper;
    startUp(*window);

    FormView view(window->form);
    boxes.setParent(&view);
    paper.setParent(&view);
    rateDate.setParent(&view);
    window->onExit = [&view] {
        view.hide();
        QApplication::quit();
    };
    // Later starts are listened for once the first frame is up: a start
    // meanwhile finds the folder claimed and tries again for a second.
    std::optional<WindowRendezvous> rendezvous;
    auto listen = [&] {
        if (!rendezvous) rendezvous.emplace(*claim, &view);
    };
    FirstFrame painted([&] {
        if (firstFrame) firstFrame();
        listen();
    });
    view.installEventFilter(&painted);
    QTimer::singleShot(latestListenMs, &view, listen);
    view.showForm();
    return QApplication::exec();
}

} // namespace valkalk
