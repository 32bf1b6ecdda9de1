// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's controls as data: one row per control with its kind,
// caption, place and size in twips, look and handlers.
#pragma once

#include "forms/control.h"

#include <functional>
#include <string>
#include <vector>

namespace valkalk {

struct MainWindow;
using Handler = std::function<void(MainWindow&)>;

// The calculator's buttons carry their click here; the converter, journal
// and help bind their own handlers (bindConverter, bindJournal, bindHelp).
struct ControlRow {
    Control control; // name, kind, caption, place, size, look
    Handler click;
};

std::vector<ControlRow> mainControlTable();

} // namespace valkalk
