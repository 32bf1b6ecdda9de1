// SPDX-License-Identifier: GPL-3.0-or-later
// Texts and paths from the core, which speaks UTF-8 in std::string, to
// Qt's QString.
#pragma once

#include "common/utf8_path.h"

#include <QString>

#include <filesystem>
#include <string>

namespace valkalk {

inline QString qs(const std::string& s) { return QString::fromStdString(s); }

inline QString qPath(const std::filesystem::path& p) { return qs(toUtf8(p)); }

} // namespace valkalk
