// SPDX-License-Identifier: GPL-3.0-or-later
// The names of new files beside their targets, alike on every system; the
// files themselves are the platform's (platform/*/file_beside.cpp).
#include "common/file_beside.h"

#include <random>
#include <string>
#include <string_view>

namespace valkalk {

namespace {

constexpr std::string_view nameLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::string_view mark = ".valkalk-";
constexpr size_t randomLetters = 6;

} // namespace

std::string temporaryName(std::string_view target)
{
    static std::mt19937 pick {std::random_device {}()};
    std::uniform_int_distribution<size_t> letter(0, nameLetters.size() - 1);
    std::string name = "." + std::string(target) + std::string(mark);
    for (size_t i = 0; i < randomLetters; ++i) name += nameLetters[letter(pick)];
    return name;
}

std::optional<std::string> temporaryTarget(std::string_view entry)
{
    const size_t tail = mark.size() + randomLetters;
    if (entry.size() < 2 + tail || entry[0] != '.') return std::nullopt;
    const std::string_view end = entry.substr(entry.size() - tail);
    if (end.substr(0, mark.size()) != mark || end.substr(mark.size()).find_first_not_of(nameLetters) != std::string_view::npos)
        return std::nullopt;
    return std::string(entry.substr(1, entry.size() - 1 - tail));
}

} // namespace valkalk
