// SPDX-License-Identifier: GPL-3.0-or-later
// The installer: one small window that creates a target folder and copies
// the program, its two run-time libraries and the rate files into
// it from the folder it is started in, block by block.
#pragma once

#include "common/services.h"
#include "forms/form.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace valkalk {

// The copy list, in its fixed order: the main program first, then the
// core library, the rate files in the currency table's install order and
// the free currency's name file, and the Qt view's library last (the two
// libraries are the ones the program loads from its own folder).
const std::vector<std::string>& copyList();

// The folder the installer proposes: valprog in the user's home.
std::string defaultTarget();

// One block of a copy: 1-based byte position and length.
struct Block {
    long long position;
    long long length;
    bool operator==(const Block&) const = default;
};

// The blocks copyFile reads and writes for a source of the given length:
// 1024, then 64, then 8 bytes, then single bytes towards the end (64, 8
// and single bytes for a source of 1024 bytes or less). The smaller
// blocks go over the tail again.
std::vector<Block> blockPlan(long long length);

// Copies source to destination; false when the source cannot be read or
// a read or write failed. A source that cannot be opened leaves no file.
bool copyFile(const std::filesystem::path& source, const std::filesystem::path& destination);

struct InstallerWindow {
    InstallerWindow(std::filesystem::path sourceFolder, MessageBoxes& boxes, MousePointer& pointer);
    InstallerWindow(const InstallerWindow&) = delete;
    InstallerWindow& operator=(const InstallerWindow&) = delete;

    Form form;
    std::filesystem::path sourceFolder;
    MessageBoxes& boxes;
    MousePointer& pointer;
    std::function<void()> onExit;
    // By their roles: the folder to install to, which also shows the file
    // being written, and the hidden name of the file being copied.
    Control *targetFolder = nullptr, *copying = nullptr;
};

void installFiles(InstallerWindow& w);

} // namespace valkalk
