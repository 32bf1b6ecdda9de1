// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts (the fields' context menus) in Bokmål, from a small
// catalogue compiled into the view at build time.
#pragma once

namespace valkalk {

// Installs the catalogue in the application, once it exists; false if
// the catalogue cannot be read.
bool installNorwegianTexts();

} // namespace valkalk
