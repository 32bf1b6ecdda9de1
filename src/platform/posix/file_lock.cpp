// SPDX-License-Identifier: GPL-3.0-or-later
// The one lock every writer of a journal shares: an open-file-description
// write lock on one byte of the file itself, far past any record. It is
// the file's own, so every name of the file (links hard or symbolic) and
// every user who may write it meets the same lock, and nothing beside the
// file has to be made, opened or trusted for it.
#include "common/file.h"

#include "common/file_calls.h"

#include <cerrno>
#include <string>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace valkalk {

namespace fs = std::filesystem;

namespace {

// Far past the last byte a journal of maxRecordNumber records can have
// (2^53 records of 20 bytes), and inside what every file system that
// carries byte-range locks can name (NFS and SMB take 63 bits).
constexpr off_t lockByte = off_t(1) << 62;

int tryLock(int fd, int command)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = lockByte;
    lock.l_len = 1;
    return ::fcntl(fd, command, &lock);
}

void sleepMs(int ms)
{
    const timespec pause {0, static_cast<long>(ms) * 1000000L};
    ::nanosleep(&pause, nullptr);
}

long long elapsedMs(const timespec& since)
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - since.tv_sec) * 1000LL + (now.tv_nsec - since.tv_nsec) / 1000000LL;
}

} // namespace

bool File::lockExclusive(int waitMs)
{
    if (fd_ < 0) return false;
    // Open-file-description locks belong to this descriptor alone: another
    // File of the same file, even in this program, waits for it, and
    // closing any other descriptor of the file lets nothing go. A kernel
    // without them has the per-process kind, which serves a program that
    // holds one descriptor of the file at a time.
    int command = F_OFD_SETLK;
    timespec since {};
    ::clock_gettime(CLOCK_MONOTONIC, &since);
    for (int pause = 1;;) {
        if (tryLock(fd_, command) == 0) break;
        const int err = errno;
        if (err == EINTR) continue;
        if (err == EINVAL && command == F_OFD_SETLK) {
            command = F_SETLK;
            continue;
        }
        // A file system that keeps no locks at all: there is nothing to
        // share, and the write goes ahead as it would anywhere else.
        if (err == ENOLCK || err == EOPNOTSUPP || err == ENOSYS) break;
        if (err != EAGAIN && err != EACCES) {
            fail(err);
            return false;
        }
        // Held by another writer, for its count, write and sync; or by a
        // reader's lock over the byte, for as long as the reader likes.
        if (elapsedMs(since) >= waitMs) {
            status_ = Status::Busy;
            return false;
        }
        sleepMs(pause);
        pause = pause < 16 ? pause * 2 : pause;
    }
    // Whoever held the file may have grown it.
    knownSize_ = -1;
    return true;
}

void removeOldLockFile(const Folder& folder, std::string_view journal)
{
    // An earlier version locked a file ".valkalk-<inode>.lock" beside each
    // journal; such a file of the user's own is of no further use. Another
    // user's, or anything but a regular file, is left where it is.
    if (!isPlainFileName(journal)) return;
    struct stat st {};
    if (::stat((folder.path() / fromUtf8(journal)).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    const fs::path old = folder.path() / (".valkalk-" + std::to_string(st.st_ino) + ".lock");
    struct stat ls {};
    if (::lstat(old.c_str(), &ls) != 0 || !S_ISREG(ls.st_mode) || ls.st_uid != ::geteuid()) return;
    ::unlink(old.c_str());
}

} // namespace valkalk
