// SPDX-License-Identifier: GPL-3.0-or-later
// The titles of the message boxes, each named once.
#pragma once

namespace valkalk::title {

inline constexpr const char* error = "Feil!";
inline constexpr const char* message = "Melding";
inline constexpr const char* remember = "Husk!";
inline constexpr const char* calculator = "Calculator";    // a zero divisor before "="
inline constexpr const char* program = "Valutakalkulator"; // a second start in the same folder
inline constexpr const char* saveRates = "Lagring av innskrevne kurser";
inline constexpr const char* fetchRates = "Kurser fra Norges Bank";
inline constexpr const char* printTape = "Skriv ut strimmelen";
inline constexpr const char* saveTape = "Lagre strimmelen";
inline constexpr const char* fileCopy = "Filkopiering"; // the installer

} // namespace valkalk::title
