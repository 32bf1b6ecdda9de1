// SPDX-License-Identifier: GPL-3.0-or-later
// A folder's names and stamp on Windows: FindFirstFileExW, and the
// folder's volume, file index, last write and change times.
#include "common/folder_listing.h"

#include "common/utf8_path.h"
#include "platform/windows/win_calls.h"

namespace valkalk {

namespace {

// Both clocks in nanoseconds since 1601, as Windows keeps file times.
std::int64_t ns(LARGE_INTEGER t) { return static_cast<std::int64_t>(t.QuadPart) * 100; }

} // namespace

// The stamp is taken from one open handle, so all its parts tell of the same folder even if the
// path is renamed meanwhile. No stamp comes back if the open or either query fails.
std::optional<FolderListing::Stamp> FolderListing::stampOf(const std::filesystem::path& folder)
{
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder at all. Asking for
    // attributes only, and sharing everything, keeps the look from blocking others who read, write
    // or delete there.
    const HANDLE h = ::CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info {};
    FILE_BASIC_INFO basic {};
    const bool looked =
        ::GetFileInformationByHandle(h, &info) && ::GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic);
    ::CloseHandle(h);
    if (!looked) return std::nullopt;
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 2 give 0x100000002.
    return Stamp {info.dwVolumeSerialNumber, (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
                  ns(basic.LastWriteTime), ns(basic.ChangeTime)};
}

std::optional<std::string> FolderListing::entryAsWritten(const std::filesystem::path& folder, std::string_view name)
{
    // A name with wildcards would match others: it is no plain name anyway.
    if (name.find_first_of("*?") != std::string_view::npos) return std::nullopt;
    WIN32_FIND_DATAW e {};
    // The search ignores case but hands back the name as the folder stores it: asked for
    // "readme.TXT", it can return "ReadMe.txt".
    const HANDLE find =
        ::FindFirstFileExW((folder / fromUtf8(name)).c_str(), FindExInfoBasic, &e, FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) return std::nullopt;
    ::FindClose(find);
    return toUtf8(std::filesystem::path(e.cFileName));
}

bool FolderListing::readNames(const std::filesystem::path& folder)
{
    WIN32_FIND_DATAW e {};
    const HANDLE find = ::FindFirstFileExW((folder / L"*").c_str(), FindExInfoBasic, &e, FindExSearchNameMatch, nullptr,
                                           FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) return false;
    do {
        const std::wstring_view name(e.cFileName);
        if (name == L"." || name == L"..") continue;
        // The offset is noted before the name is appended, so it points at the name's first byte.
        // Starting empty, "ab" and "c" give the offsets 0 and 3 into "ab", a null, "c", a null.
        starts_.push_back(static_cast<std::uint32_t>(names_.size()));
        names_.append(toUtf8(std::filesystem::path(name))).push_back('\0');
    } while (::FindNextFileW(find, &e));
    ::FindClose(find);
    return true;
}

std::int64_t FolderListing::nowNs()
{
    FILETIME now {};
    ::GetSystemTimePreciseAsFileTime(&now);
    // The two halves are copied one by one, as a FILETIME need not be aligned for a 64-bit read.
    // The result is on the same scale as the times in a Stamp, so the two can be compared
    // directly.
    LARGE_INTEGER t {};
    t.LowPart = now.dwLowDateTime;
    t.HighPart = static_cast<LONG>(now.dwHighDateTime);
    return ns(t);
}

} // namespace valkalk
