// SPDX-License-Identifier: GPL-3.0-or-later
// A File's system calls on Windows: CreateFileW with every sharing mode
// (another program may read, write, rename or remove the file while it is
// open here, as on POSIX), ReadFile and WriteFile at offsets, and the
// volume serial and file index as the file's identity.
#include "common/file.h"

#include "common/file_calls.h"
#include "common/file_resolve.h"
#include "platform/windows/win_calls.h"

#include <algorithm>
#include <cerrno>
#include <climits>

namespace valkalk {

namespace fs = std::filesystem;
using namespace file_calls;
using namespace win;

namespace {

constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

FileId idOf(const BY_HANDLE_FILE_INFORMATION& info)
{
    return {info.dwVolumeSerialNumber, (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

OVERLAPPED at(long long offset)
{
    OVERLAPPED o {};
    o.Offset = static_cast<DWORD>(static_cast<unsigned long long>(offset) & 0xFFFFFFFFu);
    o.OffsetHigh = static_cast<DWORD>(static_cast<unsigned long long>(offset) >> 32);
    return o;
}

} // namespace

// Opens path_ as a regular file or not at all, following only the user's
// own reparse points (file_resolve.h).
void File::openPath(Access access, bool create, const fs::path& shownFrom)
{
    for (int looks = 0; looks < 8; ++looks) {
        const ResolvedName resolved = ResolvedName::of(path_, shownFrom);
        if (!resolved.ok()) {
            status_ = resolved.status();
            return;
        }
        const fs::path where = resolved.path();
        const DWORD attrs = attributesOf(where);
        if (attrs != INVALID_FILE_ATTRIBUTES) {
            if (attrs & FILE_ATTRIBUTE_REPARSE_POINT) continue;
            if (attrs & FILE_ATTRIBUTE_DIRECTORY) {
                status_ = Status::IsFolder;
                return;
            }
            // As Windows refuses it to everyone (Wine run as root would not).
            if (access == Access::ReadWrite && (attrs & FILE_ATTRIBUTE_READONLY)) {
                fail(EACCES);
                return;
            }
        } else if (errno != ENOENT) {
            fail(errno);
            return;
        } else if (!create) {
            fail(ENOENT);
            return;
        } else if (consult(FileCall::Create, 0) < 0) {
            fail(errno);
            return;
        }
        if (consult(FileCall::Open, 0) < 0) {
            fail(errno);
            return;
        }
        const DWORD rights = access == Access::ReadWrite ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
        // A reparse point put at the name since the look is opened as
        // itself, and then looked at again.
        const HANDLE h = ::CreateFileW(where.c_str(), rights, shareAll, nullptr, create ? OPEN_ALWAYS : OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            fail(lastErrno());
            return;
        }
        BY_HANDLE_FILE_INFORMATION info {};
        int err = 0;
        if (consult(FileCall::Stat, 0) < 0)
            err = errno;
        else if (!::GetFileInformationByHandle(h, &info))
            err = lastErrno();
        if (err == 0 && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            ::CloseHandle(h);
            continue;
        }
        // A device (CON, NUL, COM1 ...) behind a name, or a pipe.
        const bool regular =
            err == 0 && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && ::GetFileType(h) == FILE_TYPE_DISK;
        if (!regular) {
            ::CloseHandle(h);
            if (err != 0)
                fail(err);
            else
                status_ = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? Status::IsFolder : Status::NotRegular;
            return;
        }
        fd_ = nativeOf(h);
        knownSize_ = static_cast<long long>((std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
        links_ = static_cast<long long>(info.nNumberOfLinks);
        viaLink_ = resolved.followedLink();
        id_ = idOf(info);
        status_ = Status::Ok;
        return;
    }
    fail(ELOOP);
}

std::optional<FileId> fileIdOf(const Folder& folder, std::string_view name)
{
    if (!isPlainFileName(name)) return std::nullopt;
    const fs::path* fixed = folder.chosen(name);
    const ResolvedName at = ResolvedName::of(fixed ? *fixed : resolveName(folder.path(), name), folder.path());
    if (!at.ok()) return std::nullopt;
    const HANDLE h = ::CreateFileW(at.path().c_str(), FILE_READ_ATTRIBUTES, shareAll, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info {};
    const bool looked = ::GetFileInformationByHandle(h, &info);
    ::CloseHandle(h);
    if (!looked || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) return std::nullopt;
    return idOf(info);
}

long long File::size()
{
    if (fd_ < 0) return -1;
    if (knownSize_ >= 0) return knownSize_;
    LARGE_INTEGER n {};
    if (!::GetFileSizeEx(handleOf(fd_), &n)) {
        fail(lastErrno());
        return -1;
    }
    return static_cast<long long>(n.QuadPart);
}

bool File::readAt(long long offset, char* data, size_t n, size_t& got)
{
    got = 0;
    if (fd_ < 0) return false;
    while (got < n) {
        if (consult(FileCall::Read, static_cast<long long>(n - got)) < 0) {
            fail(errno);
            return false;
        }
        OVERLAPPED o = at(offset + static_cast<long long>(got));
        DWORD r = 0;
        const DWORD want = static_cast<DWORD>(std::min<size_t>(n - got, 1u << 30));
        if (!::ReadFile(handleOf(fd_), data + got, want, &r, &o)) {
            if (::GetLastError() == ERROR_HANDLE_EOF) break;
            fail(lastErrno());
            return false;
        }
        if (r == 0) break;
        got += r;
    }
    return true;
}

bool File::writeAt(long long offset, const char* data, size_t n, size_t& done)
{
    done = 0;
    if (fd_ < 0) return false;
    while (done < n) {
        const long long allowed = consult(FileCall::Write, static_cast<long long>(n - done));
        if (allowed < 0) {
            fail(errno);
            return false;
        }
        const DWORD want = static_cast<DWORD>(std::min<size_t>({n - done, static_cast<size_t>(allowed), size_t(1) << 30}));
        DWORD r = 0;
        OVERLAPPED o = at(offset + static_cast<long long>(done));
        if (want && !::WriteFile(handleOf(fd_), data + done, want, &r, &o)) {
            fail(lastErrno());
            return false;
        }
        if (r == 0) {
            status_ = Status::NoSpace;
            return false;
        }
        done += r;
        knownSize_ = -1;
    }
    return true;
}

// Windows gives no room in advance without moving the file's end: the
// write itself will tell.
bool File::reserve(long long, long long length)
{
    if (fd_ < 0) return false;
    if (length <= 0) return true;
    if (consult(FileCall::Reserve, length) < 0) {
        fail(errno);
        return false;
    }
    return true;
}

bool File::truncate(long long length)
{
    if (fd_ < 0) return false;
    knownSize_ = -1;
    if (consult(FileCall::Truncate, 0) < 0) {
        fail(errno);
        return false;
    }
    FILE_END_OF_FILE_INFO end {};
    end.EndOfFile.QuadPart = length;
    if (!::SetFileInformationByHandle(handleOf(fd_), FileEndOfFileInfo, &end, sizeof end)) {
        fail(lastErrno());
        return false;
    }
    return true;
}

bool File::flushToDisk()
{
    if (fd_ < 0) return false;
    if (consult(FileCall::Flush, 0) < 0) {
        fail(errno);
        return false;
    }
    if (!::FlushFileBuffers(handleOf(fd_))) {
        fail(lastErrno());
        return false;
    }
    return true;
}

// Made by its path, CREATE_NEW and never through a reparse point, while
// the folder's handle keeps the folder where it was resolved.
File File::createIn(NativeHandle, const std::string&, const fs::path& path)
{
    File f;
    f.path_ = path;
    if (consult(FileCall::Create, 0) < 0) {
        f.fail(errno);
        return f;
    }
    const HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, shareAll, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        f.fail(lastErrno());
        return f;
    }
    f.fd_ = nativeOf(h);
    f.status_ = Status::Ok;
    f.knownSize_ = 0;
    return f;
}

// A file's rights on Windows are its folder's, inherited: the bits have
// nothing to say there but read-only.
bool File::setMode(unsigned mode)
{
    if (fd_ < 0) return false;
    if (mode & 0200) return true;
    FILE_BASIC_INFO basic {};
    if (!::GetFileInformationByHandleEx(handleOf(fd_), FileBasicInfo, &basic, sizeof basic)) {
        fail(lastErrno());
        return false;
    }
    basic.FileAttributes |= FILE_ATTRIBUTE_READONLY;
    if (!::SetFileInformationByHandle(handleOf(fd_), FileBasicInfo, &basic, sizeof basic)) {
        fail(lastErrno());
        return false;
    }
    return true;
}

void File::close()
{
    if (fd_ >= 0) {
        ::CloseHandle(handleOf(fd_));
        fd_ = noHandle;
    }
}

} // namespace valkalk
