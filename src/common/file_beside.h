// SPDX-License-Identifier: GPL-3.0-or-later
// A file at a path the user chose, written whole or not at all: the tape
// saved, or printed to a file. Its bytes go into a new, hidden file beside
// the chosen one (".name.valkalk-XXXXXX"), made by this program alone
// (O_CREAT | O_EXCL | O_NOFOLLOW) and written only through the descriptor
// it was made with, never opened again by its name: whoever else may write
// the folder can take the name away, but never make the writes land in
// another file. It takes the chosen one's place by a rename once it is
// whole and on the disk; until then an old file of that name stays as it
// was, and a failure or a kill leaves no file of the chosen name. A
// symbolic link of the user's own, or a chain of them, stays as it is: the
// file at its end is replaced and keeps its permissions. Another user's
// link is not followed (file_resolve.h).
//
// The mark ".valkalk-" in the new file's name is what no file of the
// user's carries: only names so marked are ever cleaned up.
// Part of the file module (file_io.h).
#pragma once

#include "common/file_resolve.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace valkalk {

// A new file this old beside its target is no live work of another window:
// a save or print writes its new file all the time it runs.
inline constexpr std::chrono::minutes leftoverAge {5};

// The name of a new file beside target: "." target ".valkalk-" and six
// letters or digits, picked at random.
std::string temporaryName(std::string_view target);
// The target whose new file entry is named as, if it is named so.
std::optional<std::string> temporaryTarget(std::string_view entry);

class FileBeside {
public:
    explicit FileBeside(std::filesystem::path chosen);
    ~FileBeside(); // the new file goes, unless it took the chosen one's place
    FileBeside(const FileBeside&) = delete;
    FileBeside& operator=(const FileBeside&) = delete;

    // Removes what killed runs left beside the target, then makes the new
    // file, empty. False when it cannot be made (no such folder, no right
    // to write there, a read-only file or a folder under the chosen name,
    // another user's link on the way); error() tells why.
    bool make();
    // The new file's descriptor, open for reading and writing: the only way
    // to its bytes. The writer leaves it open; commit() closes it.
    NativeHandle fd() const { return fd_; }
    // Appends bytes to the new file through fd(); false on a failure (a
    // short write is one too), with error() telling why.
    bool write(const char* data, std::size_t n);
    bool failed() const { return writeFailed_; }                    // a write failed
    const std::filesystem::path& path() const { return temp_; }     // the new file, as told
    const std::filesystem::path& target() const { return target_; } // where the links end

    // The new file, written through fd(), reaches the disk and takes the
    // target's place. False: the target is as it was; error() tells why
    // (0 with replaced() when the new file's name no longer led to it).
    bool commit();
    // Why make() or commit() failed: an errno, or 0 for a refused link
    // (refusedLink() names it) or a new file taken away.
    int error() const { return error_; }
    const std::string& refusedLink() const { return refused_; }
    bool replaced() const { return replaced_; }

private:
    bool failWith(int err);
    std::filesystem::path chosen_, target_, temp_;
    NativeHandle folder_ = noHandle; // the target's folder, held from make() to commit()
    std::string targetName_, tempName_;
    NativeHandle fd_ = noHandle;
    int error_ = 0;
    std::string refused_;
    bool committed_ = false, replaced_ = false, writeFailed_ = false;
};

// Removes the new files that runs killed mid-write left beside target in
// folder: regular files named as temporaryName names them, owned by this
// user and untouched for longer than olderThan. Anything else stays.
// Returns how many went.
int removeLeftovers(NativeHandle folder, std::string_view target, std::chrono::seconds olderThan = leftoverAge);
// The same beside a path (its folder reached as any other, see file_resolve.h).
int removeLeftovers(const std::filesystem::path& target, std::chrono::seconds olderThan = leftoverAge);

} // namespace valkalk
