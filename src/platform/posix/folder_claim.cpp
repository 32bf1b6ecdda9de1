// SPDX-License-Identifier: GPL-3.0-or-later
// The claim on POSIX: flock on a lock file in the user's private place.
#include "common/folder_claim.h"

#include "common/utf8_path.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace valkalk {

namespace fs = std::filesystem;

namespace {

// The user's own folder and no one else's: owned by uid, no access for
// group or others, not a link. Ours with a wider mode is narrowed when fix
// is set.
bool isOwnPrivateFolder(const fs::path& p, unsigned uid, bool fix)
{
    const int fd = ::open(p.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool own = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid;
    if (own && (st.st_mode & 0777) != 0700) own = fix && ::fchmod(fd, 0700) == 0;
    ::close(fd);
    return own;
}

} // namespace

std::string FolderClaim::identity(const fs::path& folder)
{
    std::error_code ec;
    const fs::path real = fs::canonical(folder, ec);
    return ec ? std::string() : toUtf8(real);
}

FolderClaim::Place FolderClaim::userPlace() { return userPlace(::geteuid(), "/run/user", "/tmp"); }

FolderClaim::Place FolderClaim::userPlace(unsigned uid, const fs::path& runRoot, const fs::path& tmpRoot)
{
    // The session's runtime folder, but only as the system made it.
    if (fs::path runtime = runRoot / std::to_string(uid); isOwnPrivateFolder(runtime, uid, false)) return {runtime, true};
    // A name in the shared temporary folder that someone else made first is
    // theirs, whatever its mode.
    const fs::path place = tmpRoot / ("valkalk-" + std::to_string(uid));
    ::mkdir(place.c_str(), 0700);
    return {place, isOwnPrivateFolder(place, uid, true)};
}

// Locks file, or tells why not: status_ becomes HeldElsewhere when another
// program holds it.
bool FolderClaim::lock(const fs::path& file)
{
    // The lock goes with the last descriptor, which the kernel closes when
    // we die. The holder removes the file as it lets go; a start that got
    // the lock of a file removed meanwhile tries again with the new one.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        int r;
        do r = ::flock(fd, LOCK_EX | LOCK_NB);
        while (r != 0 && errno == EINTR);
        if (r != 0) {
            const int err = errno;
            ::close(fd);
            if (err == EWOULDBLOCK) status_ = Status::HeldElsewhere;
            return false;
        }
        struct stat held {
        }, named {};
        if (::fstat(fd, &held) == 0 && ::lstat(file.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            locks_.push_back({fd, file});
            return true;
        }
        ::close(fd);
    }
    return false;
}

void FolderClaim::unlockAll()
{
    for (const Lock& l : locks_) {
        // Removed while still held, so no later start can lock it unseen.
        ::unlink(l.file.c_str());
        ::close(l.fd);
    }
    locks_.clear();
}

} // namespace valkalk
