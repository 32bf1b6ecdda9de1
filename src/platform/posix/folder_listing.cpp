// SPDX-License-Identifier: GPL-3.0-or-later
// A folder's names and stamp on POSIX: readdir, and stat's change times.
#include "common/folder_listing.h"

#include "common/utf8_path.h"

#include <cstring>
#include <ctime>
#include <dirent.h>
#include <sys/stat.h>

namespace valkalk {

// Reads what a folder holds and when it last changed. A stamp joins device, inode and the
// modification and change times in nanoseconds, and has no value when stat fails. The listing lies
// in two shared fields: names_ holds the names end to end, and starts_ says where each begins.
std::optional<FolderListing::Stamp> FolderListing::stampOf(const std::filesystem::path& folder)
{
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return std::nullopt;
    auto ns = [](const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return Stamp {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), ns(st.st_mtim), ns(st.st_ctim)};
}

std::optional<std::string> FolderListing::entryAsWritten(const std::filesystem::path& folder, std::string_view name)
{
    std::error_code ec;
    // symlink_status doesn't follow a link, so a dangling one still counts as there.
    if (!std::filesystem::exists(std::filesystem::symlink_status(folder / fromUtf8(name), ec))) return std::nullopt;
    return std::string(name);
}

bool FolderListing::readNames(const std::filesystem::path& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        // Taken before the append: "a" then "bc" gives starts 0 and 2, each name closed by a NUL.
        starts_.push_back(static_cast<std::uint32_t>(names_.size()));
        names_.append(e->d_name).push_back('\0');
    }
    ::closedir(dir);
    return true;
}

std::int64_t FolderListing::nowNs()
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

} // namespace valkalk
