// SPDX-License-Identifier: GPL-3.0-or-later
// A file beside its target on Windows: made CREATE_NEW (never through a
// reparse point), written only through its handle, and moved over the
// target by MoveFileExW while that handle, which shares delete, is held.
#include "common/file_beside.h"

#include "common/file_calls.h"
#include "platform/windows/win_calls.h"

#include <algorithm>
#include <cerrno>

namespace valkalk {

namespace fs = std::filesystem;
using namespace file_calls;
using namespace win;

namespace {

// Replaces a file's content by way of a new file in the same folder, so the target keeps its old
// content until the final move. The calls go in order: make resolves the target, clears old
// leftovers and creates the new file, write appends to it, and commit flushes it and moves it into
// place. They share fd_, the open new file, and folder_, the held folder. Destroying the object
// without a commit deletes the new file.
constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Volume serial and file index together identify a file, whatever name led to it. If either handle
// can't be queried the answer is false, which commit treats as a replaced file.
bool sameFile(HANDLE a, HANDLE b)
{
    BY_HANDLE_FILE_INFORMATION x {}, y {};
    return ::GetFileInformationByHandle(a, &x) && ::GetFileInformationByHandle(b, &y) &&
           x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
           x.nFileIndexLow == y.nFileIndexLow;
}

long long ticks(const FILETIME& t) { return static_cast<long long>((ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime); }

// Picks out the entries whose name temporaryTarget traces back to this target, and counts those
// marked for deletion. A folder that can't be listed gives 0.
int removeLeftoversIn(const fs::path& dir, std::string_view target, std::chrono::seconds olderThan)
{
    WIN32_FIND_DATAW e {};
    const HANDLE find = ::FindFirstFileExW((dir / L"*").c_str(), FindExInfoBasic, &e, FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) return 0;
    FILETIME now {};
    ::GetSystemTimeAsFileTime(&now);
    // 60 seconds become 600,000,000 ticks, the unit of a FILETIME.
    const long long age = static_cast<long long>(olderThan.count()) * 10'000'000; // in 100 ns
    int removed = 0;
    do {
        if (temporaryTarget(toUtf8(e.cFileName)) != target) continue;
        // Never a reparse point, never a folder, never one still written to.
        if (e.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) continue;
        // A file exactly at the age limit stays, as does one with a write time in the future,
        // whose difference is negative.
        if (ticks(now) - ticks(e.ftLastWriteTime) <= age) continue;
        const fs::path p = dir / e.cFileName;
        // Never another user's.
        const HANDLE h = ::CreateFileW(p.c_str(), READ_CONTROL | DELETE, shareAll, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (h == INVALID_HANDLE_VALUE) continue;
        FILE_DISPOSITION_INFO gone {TRUE};
        // Owner check and deletion go through the same handle, so a file swapped in at the name
        // between them is not touched. The file goes once its handles are closed.
        if (ownerMayLead(h) && ::SetFileInformationByHandle(h, FileDispositionInfo, &gone, sizeof gone)) ++removed;
        ::CloseHandle(h);
    } while (::FindNextFileW(find, &e));
    ::FindClose(find);
    return removed;
}

} // namespace

int removeLeftovers(NativeHandle folder, std::string_view target, std::chrono::seconds olderThan)
{
    const fs::path dir = pathOf(handleOf(folder));
    return dir.empty() ? 0 : removeLeftoversIn(dir, target, olderThan);
}

int removeLeftovers(const fs::path& target, std::chrono::seconds olderThan)
{
    // A bare file name has an empty parent, which stands for the current folder.
    const ResolvedName at = ResolvedName::of(target.parent_path().empty() ? fs::path(".") : target.parent_path());
    if (!at.ok()) return 0;
    return removeLeftoversIn(at.path(), toUtf8(target.filename()), olderThan);
}

FileBeside::FileBeside(fs::path chosen) : chosen_(std::move(chosen)) {}

// After a commit fd_ is already noHandle, so only the folder is closed. An empty tempName_ means
// the name no longer led to our file, and nothing is deleted.
FileBeside::~FileBeside()
{
    if (fd_ >= 0) {
        // Removed through its own handle: never a file put at its name since.
        if (!committed_ && !tempName_.empty()) {
            FILE_DISPOSITION_INFO gone {TRUE};
            ::SetFileInformationByHandle(handleOf(fd_), FileDispositionInfo, &gone, sizeof gone);
        }
        ::CloseHandle(handleOf(fd_));
    }
    if (folder_ >= 0) ::CloseHandle(handleOf(folder_));
}

// Returns false so that a caller can record and return in one statement. An err of 0 means that
// refused_ or replaced_ holds the reason.
bool FileBeside::failWith(int err)
{
    error_ = err;
    return false;
}

bool FileBeside::make()
{
    if (fd_ >= 0 || committed_) return false;
    for (int looks = 0;; ++looks) {
        // A reparse point that appears after resolving sends the loop round again; eight such
        // looks end in ELOOP.
        if (looks == 8) return failWith(ELOOP);
        ResolvedName at = ResolvedName::of(chosen_);
        if (at.status() == File::Status::ForeignLink) {
            refused_ = at.refusedLink();
            return failWith(0);
        }
        if (!at.ok()) return failWith(at.error());
        const DWORD attrs = attributesOf(at.path());
        const bool exists = attrs != INVALID_FILE_ATTRIBUTES;
        if (!exists && errno != ENOENT) return failWith(errno);
        if (exists && (attrs & FILE_ATTRIBUTE_REPARSE_POINT)) continue;
        if (exists && (attrs & FILE_ATTRIBUTE_DIRECTORY)) return failWith(EISDIR);
        // A file the user made read-only keeps what it holds.
        if (exists && (attrs & FILE_ATTRIBUTE_READONLY)) return failWith(EACCES);
        // An earlier make that failed may have left a folder held.
        if (folder_ >= 0) ::CloseHandle(handleOf(folder_));
        folder_ = noHandle;
        HANDLE held = nullptr;
        // The duplicate refers to the same open folder, held without delete sharing, so the folder
        // can't be renamed away while folder_ is open, even after `at` is gone.
        if (!::DuplicateHandle(::GetCurrentProcess(), handleOf(at.folder()), ::GetCurrentProcess(), &held, 0, FALSE,
                               DUPLICATE_SAME_ACCESS))
            return failWith(lastErrno());
        folder_ = nativeOf(held);
        targetName_ = at.name();
        target_ = at.path();
        break;
    }
    const fs::path dir = target_.parent_path();
    removeLeftoversIn(dir, targetName_, leftoverAge);
    // Only a name already taken leads to another try; other errors end the call.
    for (int tries = 0; tries < 100 && fd_ < 0; ++tries) {
        const std::string name = temporaryName(targetName_);
        if (consult(FileCall::Create, 0) < 0) return failWith(errno);
        // The DELETE right is what lets the destructor remove the file through this handle.
        const HANDLE h = ::CreateFileW((dir / fromUtf8(name)).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, shareAll, nullptr,
                                       CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            fd_ = nativeOf(h);
            tempName_ = name;
            temp_ = dir / fromUtf8(name);
        } else if (lastErrno() != EEXIST) {
            return failWith(errno);
        }
    }
    if (fd_ < 0) return failWith(EEXIST);
    if (consult(FileCall::Made, 0) < 0) return failWith(errno);
    return true;
}

bool FileBeside::write(const char* data, size_t n)
{
    if (fd_ < 0) return failWith(EBADF);
    if (writeFailed_) return false;
    // Set before the loop and cleared only after the last byte, so a failure part way leaves it
    // set and later writes are refused.
    writeFailed_ = true;
    for (size_t done = 0; done < n;) {
        const long long allowed = consult(FileCall::Write, static_cast<long long>(n - done));
        if (allowed < 0) return failWith(errno);
        const DWORD want = static_cast<DWORD>(std::min({n - done, static_cast<size_t>(allowed), size_t(1) << 30}));
        DWORD r = 0;
        // Without an OVERLAPPED the bytes go at the handle's own position, so successive calls
        // append.
        if (want > 0 && !::WriteFile(handleOf(fd_), data + done, want, &r, nullptr)) return failWith(lastErrno());
        if (r == 0) return failWith(ENOSPC);
        done += r;
    }
    writeFailed_ = false;
    return true;
}

// The flush comes before the move, so the target's name doesn't lead to content still waiting in
// the cache. If a step fails, committed_ stays false and the new file remains open for the
// destructor.
bool FileBeside::commit()
{
    if (fd_ < 0 || committed_) return false;
    if (consult(FileCall::Flush, 0) < 0) return failWith(errno);
    if (!::FlushFileBuffers(handleOf(fd_))) return failWith(lastErrno());
    // The new file's name must still lead to the file written.
    const HANDLE named = ::CreateFileW(temp_.c_str(), FILE_READ_ATTRIBUTES, shareAll, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    const bool same = named != INVALID_HANDLE_VALUE && sameFile(named, handleOf(fd_));
    if (named != INVALID_HANDLE_VALUE) ::CloseHandle(named);
    if (!same) {
        replaced_ = true;
        tempName_.clear(); // not ours to remove
        return failWith(0);
    }
    if (consult(FileCall::Rename, 0) < 0) return failWith(errno);
    if (!::MoveFileExW(temp_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return failWith(moveErrno(target_));
    committed_ = true;
    ::CloseHandle(handleOf(fd_));
    // This handle now refers to the target itself, so it must not be left for the destructor to
    // delete through.
    fd_ = noHandle;
    return true;
}

} // namespace valkalk
