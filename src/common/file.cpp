// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/file.h"

#include "common/file_calls.h"
#include "common/file_resolve.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace valkalk {

namespace fs = std::filesystem;
using namespace file_calls;

namespace {

int openFlags(File::Access access, bool create)
{
    int flags = access == File::Access::ReadWrite ? O_RDWR : O_RDONLY;
    if (create) flags |= O_CREAT;
    flags |= O_CLOEXEC;
    return flags;
}

std::function<long long(FileCall, long long)>& faultHook()
{
    static std::function<long long(FileCall, long long)> hook;
    return hook;
}

} // namespace

void setFileFaultsForTesting(std::function<long long(FileCall call, long long n)> hook) { faultHook() = std::move(hook); }

long long file_calls::consult(FileCall call, long long n)
{
    const auto& hook = faultHook();
    return hook ? hook(call, n) : n;
}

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
        if (fd < 0 && errno == ELOOP) continue;
        if (fd < 0) {
            fail(errno);
            return;
        }
        const bool looked = consult(FileCall::Stat, 0) >= 0 && ::fstat(fd, &st) == 0;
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

File File::open(const Folder& folder, std::string_view name, Access access, bool create)
{
    File f;
    if (!isPlainFileName(name)) {
        f.status_ = Status::BadName;
        return f;
    }
    const fs::path* fixed = folder.chosen(name);
    if (fixed) {
        f.path_ = *fixed;
        f.openPath(access, create, folder.path());
    } else {
        // The usual case, the name as written, costs one open; only a miss
        // pays for the case-blind search through the folder.
        f.path_ = folder.path() / fromUtf8(name);
        f.openPath(access, false, folder.path());
        if (!f.isOpen() && f.status_ == Status::NotFound) {
            f.path_ = folder.resolve(name);
            const bool making = create && f.path_.filename() == fromUtf8(name) && folder.listingCurrent();
            f.openPath(access, create, folder.path());
            if (making && f.isOpen()) folder.added(name);
        }
    }
    if (!f.isOpen()) return f;
    if (!fixed) folder.choose(name, f.path_);
    return f;
}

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

bool File::hasOtherNames() const { return links_ > 1 || viaLink_; }

File File::openOrCreate(const Folder& folder, std::string_view name)
{
    File f = open(folder, name, Access::Read, false);
    if (!f.isOpen() && f.status() == Status::NotFound) f = open(folder, name, Access::ReadWrite, true);
    return f;
}

File::File(File&& o) noexcept
    : fd_(o.fd_), locked_(o.locked_), status_(o.status_), knownSize_(o.knownSize_), links_(o.links_), viaLink_(o.viaLink_),
      id_(o.id_), path_(std::move(o.path_))
{
    o.fd_ = -1;
    o.locked_ = false;
}

File& File::operator=(File&& o) noexcept
{
    if (this != &o) {
        close();
        fd_ = o.fd_;
        locked_ = std::exchange(o.locked_, false);
        status_ = o.status_;
        knownSize_ = o.knownSize_;
        links_ = o.links_;
        viaLink_ = o.viaLink_;
        id_ = o.id_;
        path_ = std::move(o.path_);
        o.fd_ = -1;
    }
    return *this;
}

File::~File() { close(); }

void File::fail(int err) { status_ = statusOf(err); }

long long File::size()
{
    if (fd_ < 0) return -1;
    if (knownSize_ >= 0) return knownSize_;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        fail(errno);
        return -1;
    }
    return static_cast<long long>(st.st_size);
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

bool File::writeAt(long long offset, const char* data, size_t n)
{
    size_t done = 0;
    return writeAt(offset, data, n, done);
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

bool File::writeOrRollBack(long long offset, std::string_view bytes, std::string_view old, bool flush)
{
    const long long length = size();
    if (length < 0) return false;
    size_t done = 0;
    if (writeAt(offset, bytes.data(), bytes.size(), done) && (!flush || flushToDisk())) return true;
    const Status why = status_ == Status::Ok ? Status::Failed : status_;
    // The blocks put back are the file's already, so this needs no room.
    const size_t back = std::min(done, old.size());
    if (back > 0) writeAt(offset, old.data(), back);
    if (size() > length) truncate(length);
    status_ = why;
    return false;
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
    if (::fdatasync(fd_) != 0) {
        fail(errno);
        return false;
    }
    return true;
}

File File::createIn(int folder, const std::string& name, const fs::path& path)
{
    File f;
    f.path_ = path;
    if (consult(FileCall::Create, 0) < 0) {
        f.fail(errno);
        return f;
    }
    f.fd_ = ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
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
    if (::fchmod(fd_, static_cast<mode_t>(mode)) != 0) {
        fail(errno);
        return false;
    }
    return true;
}

namespace {

// The locks this program holds, by the file they are of: the lock file's
// descriptor (-1 where the file itself is locked) and how many Files share it.
struct Held {
    int fd = -1;
    int count = 0;
};

std::map<std::pair<std::uint64_t, std::uint64_t>, Held>& heldLocks()
{
    static std::map<std::pair<std::uint64_t, std::uint64_t>, Held> held;
    return held;
}

} // namespace

// The lock file beside the file's last name, open, or -1 when none can be
// had. Only those who may write the file may open it: each class of users
// that may write the file may read and write it, no one else.
int File::openLockFile() const
{
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return -1;
    fs::path last = path_;
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(path_, ec))) last = fs::canonical(path_, ec);
    if (ec) return -1;
    const fs::path lockPath = last.parent_path() / (".valkalk-" + std::to_string(st.st_ino) + ".lock");
    const mode_t writers = st.st_mode & 0222;
    const mode_t mode = writers | static_cast<mode_t>(writers << 1);
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0) return -1;
    struct stat ls {};
    if (::fstat(fd, &ls) != 0 || !S_ISREG(ls.st_mode)) {
        ::close(fd);
        return -1;
    }
    // Made with the umask taken off, or left by a file of other rights.
    if (ls.st_uid == ::geteuid() && (ls.st_mode & 07777) != mode) ::fchmod(fd, mode);
    return fd;
}

bool File::lockExclusive(int waitMs)
{
    if (fd_ < 0) return false;
    if (locked_) return true;
    auto& held = heldLocks();
    const auto key = std::pair {id_.device, id_.inode};
    if (auto it = held.find(key); it != held.end()) {
        ++it->second.count;
        locked_ = true;
        knownSize_ = -1;
        return true;
    }
    const int lockFd = openLockFile();
    const int target = lockFd >= 0 ? lockFd : fd_;
    // Whoever holds the file only ever holds it inside one of its own
    // operations; a short wait sees it through.
    for (int waited = 0;; waited += 2) {
        if (::flock(target, LOCK_EX | LOCK_NB) == 0) break;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) {
            if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS) break; // no locks on this file system
            fail(errno);
            if (lockFd >= 0) ::close(lockFd);
            return false;
        }
        if (waited >= waitMs) {
            status_ = Status::Busy;
            if (lockFd >= 0) ::close(lockFd);
            return false;
        }
        ::usleep(2000);
    }
    held[key] = {lockFd, 1};
    locked_ = true;
    knownSize_ = -1;
    return true;
}

void File::unlock()
{
    if (!locked_) return;
    locked_ = false;
    auto& held = heldLocks();
    auto it = held.find({id_.device, id_.inode});
    if (it == held.end() || --it->second.count > 0) return;
    if (it->second.fd >= 0) ::close(it->second.fd);
    held.erase(it);
}

void File::close()
{
    unlock();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

} // namespace valkalk
