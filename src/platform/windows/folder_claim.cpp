// SPDX-License-Identifier: GPL-3.0-or-later
// The claim on Windows: a lock file in the user's own place, opened with
// no sharing at all and removed when its handle closes. A second open of
// it fails while the holder runs; when the holder ends in any way, the
// system closes the handle and the file goes with it.
#include "common/folder_claim.h"

#include "common/utf8_path.h"
#include "platform/windows/win_calls.h"

#include <cstdio>
#include <system_error>

#include <knownfolders.h>
#include <shlobj.h>

namespace valkalk {

namespace fs = std::filesystem;
using namespace win;

// The volume and the file index: one folder however it is spelled (case,
// short 8.3 names, junctions and links of the user's own).
std::string FolderClaim::identity(const fs::path& folder)
{
    const HANDLE h = ::CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    BY_HANDLE_FILE_INFORMATION info {};
    const bool looked = ::GetFileInformationByHandle(h, &info);
    ::CloseHandle(h);
    if (!looked || !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
    char text[40];
    std::snprintf(text, sizeof text, "%08lx:%08lx%08lx", info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow);
    return text;
}

// The user's local application data, which Windows makes the user's alone.
FolderClaim::Place FolderClaim::userPlace()
{
    PWSTR local = nullptr;
    if (::SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &local) != S_OK) {
        ::CoTaskMemFree(local);
        return {};
    }
    const fs::path place = fs::path(local) / L"valkalk";
    ::CoTaskMemFree(local);
    std::error_code ec;
    fs::create_directory(place, ec);
    const DWORD attrs = attributesOf(place);
    const bool own =
        attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY) && !(attrs & FILE_ATTRIBUTE_REPARSE_POINT);
    return {place, own};
}

bool FolderClaim::lock(const fs::path& file)
{
    const HANDLE h = ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
                                   FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD err = ::GetLastError();
        if (err == ERROR_SHARING_VIOLATION || err == ERROR_ACCESS_DENIED) status_ = Status::HeldElsewhere;
        return false;
    }
    locks_.push_back({nativeOf(h), file});
    return true;
}

void FolderClaim::unlockAll()
{
    for (const Lock& l : locks_) ::CloseHandle(handleOf(l.fd)); // and the file goes
    locks_.clear();
}

} // namespace valkalk
