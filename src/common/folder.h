// SPDX-License-Identifier: GPL-3.0-or-later
// The names in a working folder. Every data file of the program is a bare
// name in one folder, matched without regard to letter case; here such a
// name becomes a path, before a File opens it or a replacement writes it.
// Part of the file module (file_io.h).
#pragma once

#include "common/folder_listing.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace valkalk {

// A name that stays inside its folder: not empty, no path separator, no
// drive, not "." or "..", no control characters.
bool isPlainFileName(std::string_view name);
#ifdef _WIN32
// And on Windows none it keeps for a device (CON, NUL, COM1 ... with any
// extension), none with < > " | ? * and none ending in a dot or a blank:
// what is wrong with such a name, in the user's words; empty for any other.
std::string windowsNameProblem(std::string_view name);
#endif

// The existing entry of folder whose name equals name when letter case is
// ignored: an exact match, else the first such entry in byte order, so the
// same folder always gives the same answer; folder/name when there is none.
std::filesystem::path resolveName(const std::filesystem::path& folder, std::string_view name);

// A working folder. A plain path resolves each name anew. A folder that
// keeps its choices fixes a name to one file at its first use, and every
// later use of that name, in any letter case, opens that same file: where
// a case-sensitive file system holds both Nkrkurs.krs and nkrkurs.krs,
// the start-up's load and a later save must not each take their own.
//
// Names not found as written are looked up in one listing of the folder,
// kept while the folder is unchanged (see FolderListing).
class Folder {
public:
    // Not explicit: wherever a folder is asked for, a plain path will do.
    Folder(std::filesystem::path path);
    static Folder keepingChoices(std::filesystem::path path);

    const std::filesystem::path& path() const { return path_; }
    // The file a name was fixed to, if any.
    const std::filesystem::path* chosen(std::string_view name) const;
    void choose(std::string_view name, std::filesystem::path file) const;

    // As resolveName, through the folder's listing.
    std::filesystem::path resolve(std::string_view name) const;
    // Around a change the program makes in the folder itself: whether the
    // listing held just before it, and the name the change added.
    bool listingCurrent() const;
    void added(std::string_view name) const;

private:
    std::filesystem::path path_;
    // By the name in lower case; shared by the copies of one folder.
    std::shared_ptr<std::map<std::string, std::filesystem::path>> choices_;
    std::shared_ptr<FolderListing> listing_;
};

} // namespace valkalk
