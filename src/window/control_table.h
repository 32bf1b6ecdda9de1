// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's controls as data: one row per control with its role,
// its form name, kind, caption, place and size in twips, look and click.
// This is where the form's names (Text13, Command7, ...) meet the roles
// the operations know the controls by (rate(Currency::Nkr),
// sumBackInButton, ...); nowhere else names a control by its form name.
#pragma once

#include "forms/control.h"

#include <functional>
#include <string>
#include <vector>

namespace valkalk {

struct WindowModel;
struct WindowControls;
using Handler = std::function<void(WindowModel&)>;

// The member of the window's controls that holds a row's control once it
// is built; empty for a control no operation touches (most labels).
using Role = std::function<Control*&(WindowControls&)>;

// The calculator's buttons carry their click here; the converter, the
// journal and help bind their own handlers.
struct ControlRow {
    Role role;
    Control control; // form name, kind, caption, place, size, look
    Handler click;
};

std::vector<ControlRow> mainControlTable();
// The form's height: it ends a little below the lowest currency's amount
// field, so a currency added to the table makes the window taller. (The
// tape runs on below the edge, as it always has.)
int formHeightForCurrencies();

} // namespace valkalk
