// SPDX-License-Identifier: GPL-3.0-or-later
// A file at a path the user chose, written whole or not at all: the tape
// saved, or printed to a file. Its bytes go into a new, hidden file beside
// the chosen one (".name.XXXXXX"), which takes the chosen one's place by a
// rename once it is whole and on the disk; until then an old file of that
// name stays as it was, and a failure or a kill leaves no file of the
// chosen name. A symbolic link, or a chain of them, stays as it is: the
// file at its end is replaced and keeps its permissions.
// Part of the file module (file_io.h).
#pragma once

#include <chrono>
#include <filesystem>

namespace valkalk {

// A new file this old beside its target is no live work of another window:
// a save or print writes its new file all the time it runs.
inline constexpr std::chrono::minutes leftoverAge {5};

class FileBeside {
public:
    explicit FileBeside(std::filesystem::path chosen);
    ~FileBeside(); // the new file goes, unless it took the chosen one's place
    FileBeside(const FileBeside&) = delete;
    FileBeside& operator=(const FileBeside&) = delete;

    // Removes what killed runs left beside the target, then makes the new
    // file, empty. False when it cannot be made (no such folder, no right
    // to write there, a read-only file or a folder under the chosen name).
    bool make();
    const std::filesystem::path& path() const { return temp_; }     // the new file, to write
    const std::filesystem::path& target() const { return target_; } // where the links end

    // The new file, written and closed by its writer, reaches the disk and
    // takes the target's place. False: the target is as it was.
    bool commit();

private:
    std::filesystem::path chosen_, target_, temp_;
    int fd_ = -1;
    bool committed_ = false;
};

// Removes the new files that runs killed mid-write left beside target:
// regular files named as FileBeside names them, owned by this user and
// untouched for longer than olderThan. Anything else stays. Returns how
// many went.
int removeLeftovers(const std::filesystem::path& target, std::chrono::seconds olderThan = leftoverAge);

} // namespace valkalk
