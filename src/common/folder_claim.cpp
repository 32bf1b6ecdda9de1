// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/folder_claim.h"

#include "common/utf8_path.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace valkalk {

namespace fs = std::filesystem;

namespace {

// A short name for a folder that needs no escaping anywhere: a socket's
// name cannot hold every character a path can.
std::string folderKey(const fs::path& real)
{
    const std::string bytes = toUtf8(real);
    std::uint64_t h = 14695981039346656037ull; // FNV-1a
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

// The user's own folder and no one else's: owned by uid, no access for
// group or others, not a link. Ours with a wider mode is narrowed when fix
// is set.
bool isOwnPrivateFolder(const fs::path& p, uid_t uid, bool fix)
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

FolderClaim::Place FolderClaim::userPlace() { return userPlace(::geteuid(), "/run/user", "/tmp"); }

FolderClaim::Place FolderClaim::userPlace(uid_t uid, const fs::path& runRoot, const fs::path& tmpRoot)
{
    // The session's runtime folder, but only as the system made it.
    if (fs::path runtime = runRoot / std::to_string(uid); isOwnPrivateFolder(runtime, uid, false)) return {runtime, true};
    // A name in the shared temporary folder that someone else made first is
    // theirs, whatever its mode.
    const fs::path place = tmpRoot / ("valkalk-" + std::to_string(uid));
    ::mkdir(place.c_str(), 0700);
    return {place, isOwnPrivateFolder(place, uid, true)};
}

FolderClaim FolderClaim::take(const fs::path& folder)
{
    const Place place = userPlace();
    if (!place.own) {
        FolderClaim none;
        none.status_ = Status::NoPlace;
        return none;
    }
    return take(folder, {place.path});
}

FolderClaim FolderClaim::take(const fs::path& folder, const std::vector<fs::path>& places)
{
    FolderClaim claim;
    std::error_code ec;
    const fs::path real = fs::canonical(folder, ec);
    if (ec) return claim;
    claim.key_ = folderKey(real);
    const std::string name = "valkalk-" + claim.key_;
    if (places.empty()) return claim;
    claim.rendezvous_ = places.front() / name;
    for (const fs::path& place : places)
        if (!claim.lock(place / (name + ".lock"))) {
            // One held is the folder held; one that cannot be had at all
            // leaves the others to decide.
            if (claim.status_ == Status::HeldElsewhere) {
                claim.release();
                claim.status_ = Status::HeldElsewhere;
                return claim;
            }
        }
    if (claim.locks_.empty()) return claim;
    claim.status_ = Status::Taken;
    return claim;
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

FolderClaim::FolderClaim(FolderClaim&& o) noexcept
    : status_(o.status_), key_(std::move(o.key_)), rendezvous_(std::move(o.rendezvous_)), locks_(std::move(o.locks_))
{
    o.locks_.clear();
    o.status_ = Status::Unavailable;
}

FolderClaim& FolderClaim::operator=(FolderClaim&& o) noexcept
{
    if (this != &o) {
        release();
        status_ = o.status_;
        key_ = std::move(o.key_);
        rendezvous_ = std::move(o.rendezvous_);
        locks_ = std::move(o.locks_);
        o.locks_.clear();
        o.status_ = Status::Unavailable;
    }
    return *this;
}

FolderClaim::~FolderClaim() { release(); }

void FolderClaim::release()
{
    for (const Lock& l : locks_) {
        // Removed while still held, so no later start can lock it unseen.
        ::unlink(l.file.c_str());
        ::close(l.fd);
    }
    locks_.clear();
    if (status_ == Status::Taken) status_ = Status::Unavailable;
}

} // namespace valkalk
