// SPDX-License-Identifier: GPL-3.0-or-later
// The platform's steps of a replacement (common/file_replace.cpp runs
// them): the new file beside the old one written and on the disk, the
// rename over the old one, and the folders' new names brought to the disk.
#pragma once

#include "common/file.h"
#include "common/folder.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace valkalk::replace_steps {

// One replacement under way: the file it replaces and its new file beside it.
struct Pending {
    std::filesystem::path named;    // as the folder's names lead to it
    std::filesystem::path target;   // where a chain of the user's own links ends
    NativeHandle folder = noHandle; // the target's folder, held until the rename
    std::string targetName, tempName;
    bool made = false;
    bool superseded = false; // a later name led to the same file: its bytes win
    std::string refused;     // another user's link on the way
    Pending() = default;
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;
    ~Pending();
    void removeNew();
};

// Writes the new file of one replacement and brings it to the disk.
File::Status prepare(const Folder& folder, std::string_view name, std::string_view bytes, Pending& p);
// The new file takes the old one's name, in one system call.
File::Status renameOver(Pending& p);
// The new names reach the disk with their folders.
void syncFolders(const std::vector<Pending>& done);

} // namespace valkalk::replace_steps
