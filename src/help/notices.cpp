#include "help/notices.h"

#include "mainwindow/main_window.h"

namespace valkalk {

void clearNotices(MainWindow& w)
{
    const std::string blanks(30, ' ');
    w.set(w.Text19, blanks);
    w.set(w.Text18, blanks);
}

} // namespace valkalk
