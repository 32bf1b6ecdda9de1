// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator's four operators: what each is called on the tape, on its
// button and on the keypad, in one place. The arithmetic goes by the
// operator itself, never by a caption, so a button may be drawn "×" and
// still multiply.
#pragma once

#include "forms/virtual_keys.h"

#include <array>
#include <cstddef>

namespace valkalk {

enum class Operator { None, Plus, Minus, Times, Divide };

struct OperatorInfo {
    Operator op;
    char symbol;         // first on the tape line, display row and record of an entry
    const char* caption; // on its button
    const char* spoken;  // its name to a screen reader
    int key;             // its keypad key
    char typed;          // what its key types, on the keypad and the main keyboard
};

// In the order of their buttons.
// clang-format off
inline constexpr std::array<OperatorInfo, 4> operators {{
    {Operator::Plus, '+', "+", "pluss", vk::add, '+'},
    {Operator::Minus, '-', "-", "minus", vk::subtract, '-'},
    {Operator::Times, 'x', "x", "gange", vk::multiply, '*'},
    {Operator::Divide, '/', "/", "dele", vk::divide, '/'},
}};
// clang-format on

// Where an operator's button stands among the four.
constexpr std::size_t buttonIndex(Operator op) { return static_cast<std::size_t>(op) - 1; }

// A blank while none is pending.
constexpr char symbolOf(Operator op) { return op == Operator::None ? ' ' : operators[buttonIndex(op)].symbol; }

} // namespace valkalk
