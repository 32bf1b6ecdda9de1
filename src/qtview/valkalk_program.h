// SPDX-License-Identifier: GPL-3.0-or-later
// valkalk's run from its application to its end: the folder's claim, the
// window and its services, the rendezvous for later starts. The program's
// main and the start-up benchmark both run it, so what is measured is what
// starts.
#pragma once

#include <functional>

namespace valkalk {

// Runs valkalk in the current folder inside the QApplication that exists;
// returns its exit code. firstFrame, where given, is told once the window's
// first frame is painted.
int runValkalk(const char* desktopId, const std::function<void()>& firstFrame = {});

} // namespace valkalk
