// SPDX-License-Identifier: GPL-3.0-or-later
// A File's system calls on POSIX: descriptors, the *at calls relative to
// a folder resolved by ResolvedName, pread and pwrite.
#include "common/file.h"

#include "common/file_calls.h"
#include "common/file_resolve.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace valkalk {

namespace fs = std::filesystem;
using namespace file_calls;

namespace {

// Opens or creates a regular file and then reads, writes, reserves, truncates and flushes it
// through the one descriptor in fd_, with explicit offsets instead of a shared file position.
// Calls on a closed File return false or -1, and failed system calls leave their reason in
// status_. The size seen at the open is remembered in knownSize_ until a write or truncation sets
// it to -1, after which size() asks the system.
int openFlags(File::Access access, bool create)
{
    int flags = access == File::Access::ReadWrite ? O_RDWR : O_RDONLY;
    if (create) flags |= O_CREAT;
    flags |= O_CLOEXEC;
    return flags;
}

} // namespace

// Opens path_ as a regular file or not at all, following only the user's
// own links (file_resolve.h).
void File::openPath(Access access, bool create, const fs::path& shownFrom)
{
    const int flags = openFlags(access, create);
    // A link put at the last name between the look and the open is looked
    // at again, as any other link.
    for (int looks = 0; looks < 8; ++looks) {
        const ResolvedName at = ResolvedName::of(path_, shownFrom);
        if (!at.ok()) {
            status_ = at.status();
            return;
        }
        // A look before the open: opening a device may already do something.
        struct stat st {};
        if (::fstatat(at.folder(), at.name().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISLNK(st.st_mode)) continue;
            if (!S_ISREG(st.st_mode)) {
                status_ = S_ISDIR(st.st_mode) ? Status::IsFolder : Status::NotRegular;
                return;
            }
        } else if (errno != ENOENT) {
            fail(errno);
            return;
        } else if (create && consult(FileCall::Create, 0) < 0) {
            fail(errno);
            return;
        }
        // Without O_NONBLOCK a FIFO put there since the look would hold the
        // open until someone writes into it.
        const int fd = consult(FileCall::Open, 0) < 0
                           ? -1
                           : ::openat(at.folder(), at.name().c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
        // O_NOFOLLOW turns a link placed since the look into ELOOP, and the next round resolves
        // the name afresh so that the link's owner is checked before it is followed.
        if (fd < 0 && errno == ELOOP) continue;
        if (fd < 0) {
            fail(errno);
            return;
        }
        // The name may lead elsewhere by now, so the type, size and id are taken from the
        // descriptor that was really opened.
        const bool looked = consult(FileCall::Stat, 0) >= 0 && ::fstat(fd, &st) == 0;
        // Kept before close, which may overwrite errno.
        const int err = errno;
        if (!looked || !S_ISREG(st.st_mode)) {
            ::close(fd);
            if (!looked)
                fail(err);
            else
                status_ = S_ISDIR(st.st_mode) ? Status::IsFolder : Status::NotRegular;
            return;
        }
        const int mode = ::fcntl(fd, F_GETFL);
        // O_NONBLOCK was needed for the open alone; the other status flags stay as they are.
        if (mode >= 0) ::fcntl(fd, F_SETFL, mode & ~O_NONBLOCK);
        fd_ = fd;
        knownSize_ = static_cast<long long>(st.st_size);
        links_ = static_cast<long long>(st.st_nlink);
        viaLink_ = at.followedLink();
        id_ = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
        status_ = Status::Ok;
        return;
    }
    fail(ELOOP);
}

// Gives the same device and inode pair that openPath stores in id_, without opening the file. A
// missing file, a bad name, a refused link or a link left at the last name gives nullopt.
std::optional<FileId> fileIdOf(const Folder& folder, std::string_view name)
{
    if (!isPlainFileName(name)) return std::nullopt;
    const fs::path* fixed = folder.chosen(name);
    const ResolvedName at = ResolvedName::of(fixed ? *fixed : resolveName(folder.path(), name), folder.path());
    struct stat st {};
    if (!at.ok() || ::fstatat(at.folder(), at.name().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(st.st_mode))
        return std::nullopt;
    return FileId {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

long long File::size()
{
    if (fd_ < 0) return -1;
    // Growth through another descriptor goes unnoticed while a size is remembered, which is why
    // lockExclusive forgets it too.
    if (knownSize_ >= 0) return knownSize_;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        fail(errno);
        return -1;
    }
    return static_cast<long long>(st.st_size);
}

// True with got below n means the file ended: 100 bytes asked at offset 40 of a 60-byte file give
// 20, then pread returns 0 and the loop stops.
bool File::readAt(long long offset, char* data, size_t n, size_t& got)
{
    got = 0;
    if (fd_ < 0) return false;
    while (got < n) {
        if (consult(FileCall::Read, static_cast<long long>(n - got)) < 0) {
            fail(errno);
            return false;
        }
        ssize_t r = ::pread(fd_, data + got, n - got, static_cast<off_t>(offset + static_cast<long long>(got)));
        if (r < 0) {
            if (errno == EINTR) continue;
            fail(errno);
            return false;
        }
        if (r == 0) break;
        got += static_cast<size_t>(r);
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
        // An allowance of 0 makes want 0, which ends below as NoSpace; a smaller allowance than
        // asked only shortens this piece, and the loop goes on with the rest. On failure done
        // still counts the bytes already written.
        const size_t want = std::min(n - done, static_cast<size_t>(allowed));
        ssize_t r = want ? ::pwrite(fd_, data + done, want, static_cast<off_t>(offset + static_cast<long long>(done))) : 0;
        if (r < 0) {
            if (errno == EINTR) continue;
            fail(errno);
            return false;
        }
        if (r == 0) {
            status_ = Status::NoSpace;
            return false;
        }
        done += static_cast<size_t>(r);
        knownSize_ = -1;
    }
    return true;
}

bool File::reserve(long long offset, long long length)
{
    if (fd_ < 0) return false;
    if (length <= 0) return true;
    if (consult(FileCall::Reserve, length) < 0) {
        fail(errno);
        return false;
    }
#ifdef __linux__
    int r;
    // KEEP_SIZE sets blocks aside without moving the end of the file, so size() and readers see no
    // change.
    do r = ::fallocate(fd_, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(offset), static_cast<off_t>(length));
    while (r != 0 && errno == EINTR);
    if (r == 0) return true;
    switch (errno) {
    case EOPNOTSUPP:
    case ENOSYS:
    case EINVAL:
    case ENODEV:
    case EPERM: return true; // nothing to be had in advance: the write will tell
    default: fail(errno); return false;
    }
#else
    (void)offset;
    return true;
#endif
}

bool File::truncate(long long length)
{
    if (fd_ < 0) return false;
    // Forgotten before the attempt, so a failure cannot leave a stale size either.
    knownSize_ = -1;
    if (consult(FileCall::Truncate, 0) < 0) {
        fail(errno);
        return false;
    }
    if (::ftruncate(fd_, static_cast<off_t>(length)) != 0) {
        fail(errno);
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
    // Brings the data and the size needed to read it back to the disk, but not the file's name;
    // after a replacement syncFolders does that.
    if (::fdatasync(fd_) != 0) {
        fail(errno);
        return false;
    }
    return true;
}

File File::createIn(NativeHandle folder, const std::string& name, const fs::path& path)
{
    File f;
    f.path_ = path;
    if (consult(FileCall::Create, 0) < 0) {
        f.fail(errno);
        return f;
    }
    // O_EXCL refuses a name that exists, even as a link. The caller prepare tests errno for EEXIST
    // after the return to try another name, so this path has to leave errno intact.
    f.fd_ = ::openat(static_cast<int>(folder), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
    if (f.fd_ < 0) {
        f.fail(errno);
        return f;
    }
    f.status_ = Status::Ok;
    f.knownSize_ = 0;
    return f;
}

bool File::setMode(unsigned mode)
{
    if (fd_ < 0) return false;
    // Unlike the mode given to openat, this one is not reduced by the umask, so an old file's
    // permissions carry over exactly.
    if (::fchmod(fd_, static_cast<mode_t>(mode)) != 0) {
        fail(errno);
        return false;
    }
    return true;
}

// May be called again without harm, and leaves status_ alone.
void File::close()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

} // namespace valkalk
