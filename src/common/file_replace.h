// SPDX-License-Identifier: GPL-3.0-or-later
// Files replaced whole rather than written in place: Fkonf.dat when
// another journal is chosen, the rate files (and where the rates
// came from) together on "Lagre".
// Each new content goes into a File of its own beside the old one and
// takes the old one's name by a rename, so no kill leaves half of it.
// Part of the file module (file_io.h).
#pragma once

#include "common/file.h"
#include "common/folder.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace valkalk {

// Replaces the whole content of folder/name at once: the bytes go into a
// new file beside it (".name.valkalk-XXXXXX", see file_beside.h), reach
// the disk, and the new file is then renamed over the old one, so a kill at
// any moment leaves the old content or the new, never a mixture or nothing.
// A link of the user's own stays a link: the file it names is replaced, and
// keeps its permissions; another user's is refused (ForeignLink). What is
// there must be a regular file the program may write, or nothing.
File::Status replaceFile(const Folder& folder, std::string_view name, std::string_view bytes);

// Several files replaced together: every new file is written beside its
// old one and reaches the disk before the first rename, so a failure or a
// kill before the renames changes none of them. The renames then go in the
// order given, one system call each.
struct Replacement {
    std::string name;
    std::string bytes;
};
struct ReplaceResult {
    // Each file that could not be written, by its place in the list, and
    // why; or the rename that failed.
    std::vector<std::pair<std::size_t, File::Status>> failed;
    std::size_t renamed = 0; // how many are new: all or none, unless a rename failed
    // Of a file that failed ForeignLink: the link refused, as the user is
    // told it, by the file's place in the list.
    std::vector<std::pair<std::size_t, std::string>> refusedLinks;
    bool ok() const { return failed.empty(); }
};
ReplaceResult replaceFiles(const Folder& folder, const std::vector<Replacement>& files);

} // namespace valkalk
