// The help boxes and the two notice lines at the top right of the window
// that show where the day's exchange rates can be found.
#pragma once

namespace valkalk {

struct MainWindow;

// 30 blanks into Text19, then into Text18; their enabled state stays.
void clearNotices(MainWindow& w);

} // namespace valkalk
