// SPDX-License-Identifier: GPL-3.0-or-later
// Test doubles for the core's services and a throw-away working folder.
#pragma once

#include "common/services.h"

#include <deque>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

namespace valkalk::test {

struct ShownBox {
    std::string text, title;
    BoxIcon icon;
    BoxButtons buttons;
};

// Answers questions from a script. A box nobody scripted is recorded as
// unexpected (and answered No), so a test can fail on it.
class ScriptedBoxes : public MessageBoxes {
public:
    void expect(BoxAnswer answer) { answers.push_back(answer); }
    BoxAnswer present(const std::string& text, const std::string& title, BoxIcon icon, BoxButtons buttons) override;

    std::deque<BoxAnswer> answers;
    std::function<BoxAnswer()> otherwise; // answers what the script does not (random runs)
    std::vector<ShownBox> shown;
    std::vector<ShownBox> unexpected;
};

class StillPointer : public MousePointer {
public:
    void set(PointerShape) override {}
};

class FixedClock : public Clock {
public:
    LocalTime time {2026, 1, 8, 14, 5, 9};
    LocalTime now() override { return time; }
};

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const; // "" when missing
    bool exists(const std::string& name) const;
    static std::string readFile(const std::filesystem::path& p);
    static void writeFile(const std::filesystem::path& p, const std::string& bytes);

private:
    std::filesystem::path path_;
};

// A text as the 20 bytes of its journal record (Windows-1252, blank-padded).
std::string rec(const std::string& text);

} // namespace valkalk::test
