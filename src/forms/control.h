// SPDX-License-Identifier: GPL-3.0-or-later
// One control of a window as plain data: what it is, where it stands (in
// twips, 1440 to the inch), how it looks, and the handlers its events run.
// The Form owns the controls and runs their events; the view only draws
// them and reports what the user did.
#pragma once

#include "forms/list_lines.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace valkalk {

enum class ControlKind { Button, Label, TextField, ListBox, ComboBox };
enum class Align { Left, Right, Center };

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// Colours a control may name; "window colours" means the system's own
// window background and text, whatever the desktop theme says.
namespace colours {
inline constexpr Rgb black {0, 0, 0};
inline constexpr Rgb darkBlue {0, 0, 192};
inline constexpr Rgb yellow {255, 255, 0};
inline constexpr Rgb grey {192, 192, 192};
} // namespace colours

struct Font {
    std::string family; // empty: the window's default font
    double points = 0;
    bool bold = false;
    bool italic = false;
};

// An entry a control adds to its context menu (after a text field's own
// entries). Choosing it runs only its handler: the right click that opens
// the menu moves no focus, selects nothing and clicks nothing.
struct ContextAction {
    std::string caption;
    // Given the list line the menu was opened on: the line under the mouse,
    // or the current line when the keyboard opened it; -1 for none.
    std::function<void(std::int64_t line)> run;
    bool needsLine = false; // offered only where the menu was opened on a line
    bool copies = false;    // the entry Ctrl+C chooses where no text is edited
};

struct Control {
    std::string name;
    ControlKind kind = ControlKind::Label;
    int left = 0, top = 0, width = 0, height = 0; // twips

    std::string text; // caption of a button or label, text of a field or combo
    bool enabled = true;
    bool visible = true;
    bool border = false;        // thin single border (labels) or the field's frame
    bool windowColours = false; // system window background and text
    Align align = Align::Left;
    std::optional<Rgb> back, fore;
    Font font;
    std::string accessibleName; // for controls whose caption says nothing
    // A caption kept on one line: never wrapped, drawn smaller until the
    // whole text fits.
    bool singleLine = false;
    // A field for an amount or a rate: the keypad's decimal key types a
    // point into it whatever the keyboard layout gives.
    bool numericField = false;
    // What appears here is read out to a screen reader as it appears (a new
    // line of a list, a new text), wherever the focus is.
    bool live = false;
    // A field the program writes for the user to read (a notice line): not
    // typed into, and passed over by the Tab key while it holds no text.
    bool readOnly = false;
    // A label the Tab key stops at, so that its menu and its text can be
    // reached from the keyboard (a display row).
    bool tabStop = false;
    // A button the Return key presses, as Space does (the currency
    // buttons, which only a press makes act).
    bool returnPresses = false;
    std::string toolTip;
    // What a screen reader tells of it besides its name and text (what an
    // amount comes to in the other currencies); the tooltip where empty.
    std::string description;

    ListLines lines;            // list box lines, combo box list
    std::int64_t selected = -1; // selected list line, -1 for none

    std::function<void()> onClick, onDblClick, onChange, onGotFocus, onLostFocus;
    std::vector<ContextAction> contextActions;

    bool canTakeFocus() const { return enabled && visible && (kind != ControlKind::Label || tabStop); }
    // Whether the Tab key stops here.
    bool takesTabFocus() const { return canTakeFocus() && (!readOnly || text.find_first_not_of(' ') != std::string::npos); }
    // Whether the keys type into it: then its editing keys edit its text.
    bool takesText() const { return kind == ControlKind::TextField || kind == ControlKind::ComboBox; }
};

} // namespace valkalk
