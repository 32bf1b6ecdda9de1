// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows/win_calls.h"

#include <cerrno>
#include <string>

#include <aclapi.h>

namespace valkalk::win {

// This only translates and leaves errno alone; lastErrno and moveErrno are the ones that set it. A
// code not listed here becomes EIO.
int errnoOf(DWORD err)
{
    switch (err) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_PRIVILEGE_NOT_HELD:
    case ERROR_CANNOT_MAKE: return EACCES;
    // Another program has the file open without sharing, or a range of it
    // locked: it is busy, not forbidden.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE: return EBUSY;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_FILE_TOO_LARGE: return EFBIG;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE: return EINVAL;
    case ERROR_CANT_RESOLVE_FILENAME: return ELOOP;
    default: return EIO;
    }
}

int lastErrno()
{
    // GetLastError holds only the latest failure of the thread, so lastErrno has to be called
    // before any other Windows call can replace it.
    errno = errnoOf(::GetLastError());
    return errno;
}

int moveErrno(const std::filesystem::path& target)
{
    // The move's own error is kept first, because the open below overwrites it.
    const DWORD err = ::GetLastError();
    if (err == ERROR_ACCESS_DENIED) {
        // The probe asks for DELETE and shares everything itself, so a sharing violation means
        // another handle refuses to share deletion. If the probe opens, or fails in some other
        // way, the move's first error stands and the denial becomes EACCES. A link at the target
        // is probed itself, not what it points to.
        const HANDLE h = ::CreateFileW(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                       OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (h != INVALID_HANDLE_VALUE)
            ::CloseHandle(h);
        else if (::GetLastError() == ERROR_SHARING_VIOLATION)
            return errno = EBUSY;
    }
    return errno = errnoOf(err);
}

namespace {

bool isWellKnown(PSID sid, WELL_KNOWN_SID_TYPE type)
{
    BYTE buffer[SECURITY_MAX_SID_SIZE];
    // The size goes in as the room in the buffer, which is enough for any SID, and comes out as
    // the length used.
    DWORD size = sizeof buffer;
    return ::CreateWellKnownSid(type, nullptr, buffer, &size) && ::EqualSid(sid, buffer);
}

bool isUser(PSID sid)
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    // The system writes the TOKEN_USER and, behind it, the SID its pointer leads to, so the buffer
    // needs room for both and the struct's alignment. The pointer is good only while the buffer
    // lives.
    alignas(TOKEN_USER) BYTE buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    DWORD size = 0;
    const bool got = ::GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size);
    ::CloseHandle(token);
    return got && ::EqualSid(sid, reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid);
}

} // namespace

bool ownerMayLead(HANDLE h)
{
    // The owner points into the descriptor, so it is compared before LocalFree. The handle needs
    // READ_CONTROL; a failed query or an absent owner answers no.
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (::GetSecurityInfo(h, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr, &sd) != ERROR_SUCCESS)
        return false;
    const bool may =
        owner && (isUser(owner) || isWellKnown(owner, WinLocalSystemSid) || isWellKnown(owner, WinBuiltinAdministratorsSid));
    ::LocalFree(sd);
    return may;
}

DWORD attributesOf(const std::filesystem::path& p)
{
    const DWORD attrs = ::GetFileAttributesW(p.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES) lastErrno();
    return attrs;
}

std::filesystem::path pathOf(HANDLE h)
{
    std::wstring text(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetFinalPathNameByHandleW(h, text.data(), static_cast<DWORD>(text.size()), FILE_NAME_NORMALIZED);
        if (n == 0) return {};
        // On success the count leaves out the closing null; when the buffer is too small it is the
        // size needed with the null. A path of 300 characters first gives 301 against 260, the
        // buffer grows to 302, and the next call gives 300, which fits.
        if (n < text.size()) {
            text.resize(n);
            break;
        }
        text.resize(n + 1);
    }
    // The network form is tested first, since it also begins with the shorter prefix.
    // \\?\UNC\server\share becomes \\server\share, and \\?\C:\x becomes C:\x.
    if (text.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + text.substr(8);
    if (text.rfind(L"\\\\?\\", 0) == 0) return text.substr(4);
    return text;
}

} // namespace valkalk::win
