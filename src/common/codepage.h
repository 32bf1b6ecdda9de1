// SPDX-License-Identifier: GPL-3.0-or-later
// The program works in UTF-8; its files hold Windows-1252, one byte per
// character. These two functions are the only crossing between the two.
#pragma once

#include <string>
#include <string_view>

namespace valkalk {

// UTF-8 to Windows-1252. A character the code page lacks, and a byte that
// is no valid UTF-8, becomes "?".
std::string toCp1252(std::string_view utf8);

// Windows-1252 to UTF-8. The five bytes the code page leaves undefined map
// to the control characters of the same number, so every file reads back
// and writes out byte for byte.
std::string fromCp1252(std::string_view bytes);

// Text fitted to a fixed record: converted, cut to width bytes, padded
// with blanks.
std::string fitRecord(std::string_view utf8, size_t width);

} // namespace valkalk
