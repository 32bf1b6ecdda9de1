// SPDX-License-Identifier: GPL-3.0-or-later
// The one lock every writer of a journal shares, on Windows: LockFileEx on
// one byte of the file itself far past any record. Windows' locks are
// mandatory, so a lock over the records would stop the program's own
// reads of them; one byte no record reaches stops only other writers,
// through any name of the file. It goes with the handle, when the file is
// closed or the program ends.
#include "common/file.h"

#include "platform/windows/win_calls.h"

namespace valkalk {

using namespace win;

namespace {

// As on POSIX: past the last byte of the largest journal.
constexpr unsigned long long lockByte = 1ull << 62;

} // namespace

bool File::lockExclusive(int waitMs)
{
    if (fd_ < 0) return false;
    const ULONGLONG since = ::GetTickCount64();
    for (DWORD pause = 1;;) {
        OVERLAPPED o {};
        o.Offset = static_cast<DWORD>(lockByte & 0xFFFFFFFFu);
        o.OffsetHigh = static_cast<DWORD>(lockByte >> 32);
        if (::LockFileEx(handleOf(fd_), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &o)) break;
        const DWORD err = ::GetLastError();
        if (err != ERROR_LOCK_VIOLATION && err != ERROR_IO_PENDING) {
            // A file system that keeps no locks: nothing to share.
            if (err == ERROR_NOT_SUPPORTED || err == ERROR_INVALID_FUNCTION) break;
            fail(errnoOf(err));
            return false;
        }
        if (::GetTickCount64() - since >= static_cast<ULONGLONG>(waitMs)) {
            status_ = Status::Busy;
            return false;
        }
        ::Sleep(pause);
        pause = pause < 16 ? pause * 2 : pause;
    }
    // Whoever held the file may have grown it.
    knownSize_ = -1;
    return true;
}

// No earlier version ran on Windows: there is no old lock file to remove.
void removeOldLockFile(const Folder&, std::string_view) {}

} // namespace valkalk
