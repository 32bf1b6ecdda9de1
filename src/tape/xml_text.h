// SPDX-License-Identifier: GPL-3.0-or-later
// Any text made into well-formed XML for a workbook's parts (tape_xlsx):
// whatever bytes it holds (a journal's name typed by the user, a record
// another program wrote), the part still parses.
#pragma once

#include <string>
#include <string_view>

namespace valkalk {

enum class XmlText {
    // A cell's text: the controls XML cannot hold (all below a blank but
    // the tab and the line feed), U+FFFE and U+FFFF go in the
    // spreadsheet's own escape "_x0001_", which readers turn back; a
    // "_x0041_" (or "_x41_") the text itself holds gets its "_" escaped, so that it
    // stays as it is.
    Cell,
    // An attribute's value between double quotes, or the text of an
    // element that knows no such escape (a title): what XML cannot hold
    // becomes U+FFFD.
    Plain,
};

// Appends text: "&", "<", ">" (and '"') as entities; bytes that are no
// UTF-8, and the halves of a surrogate pair, as U+FFFD.
void appendXml(std::string& out, std::string_view text, XmlText kind);

// Whether a cell's text needs xml:space="preserve": blanks at an end.
bool needsSpacePreserved(std::string_view text);

} // namespace valkalk
