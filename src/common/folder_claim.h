// SPDX-License-Identifier: GPL-3.0-or-later
// One program's hold on its working folder. Postings are numbered from the
// counter in the window, so two windows on one folder would write over each
// other's records; the first start takes the claim and a later one sees it
// held. The system lets go of it when the process ends in any way (a kill,
// a crash), so nothing stale is ever held.
//
// The claim is a lock file named after the folder in each place that
// belongs to the user alone (see userPlaces), never in the folder itself:
// any user who may read a folder could lock it, and so keep its owner out.
// The start-up (qtview/single_window) takes it before the window opens and
// listens at its rendezvous for later starts. Part of the file module
// (file_io.h).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace valkalk {

class FolderClaim {
public:
    enum class Status {
        Taken,         // this program owns the folder until it ends
        HeldElsewhere, // another running program owns it
        Unavailable,   // no claim can be had (a missing folder, no place of the user's own, no locking)
    };

    // Claims folder in the user's own places.
    static FolderClaim take(const std::filesystem::path& folder);
    // The same in the given places, folders only this user can reach; the
    // first is where the holder listens for later starts.
    static FolderClaim take(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& places);
    // Where this user's starts meet: $XDG_RUNTIME_DIR when it is the user's
    // own folder with mode 0700, then valkalk under $XDG_CACHE_HOME (or
    // ~/.cache), made 0700 and checked the same way. A start claims in
    // each, so one from a shell without a session, which knows only the
    // cache, still finds a window started in the session. No other user's
    // folder is ever taken: none may be left.
    static std::vector<std::filesystem::path> userPlaces();

    FolderClaim(FolderClaim&& other) noexcept;
    FolderClaim& operator=(FolderClaim&& other) noexcept;
    FolderClaim(const FolderClaim&) = delete;
    FolderClaim& operator=(const FolderClaim&) = delete;
    ~FolderClaim();

    Status status() const { return status_; }
    // Names the folder for the rendezvous of two starts: the same for every
    // path that leads to it, links resolved; empty when it cannot be found.
    const std::string& key() const { return key_; }
    // Where the holder listens for later starts: a local socket's path in
    // the first place; empty when there is no place.
    const std::filesystem::path& rendezvous() const { return rendezvous_; }
    void release();

private:
    FolderClaim() = default;
    struct Lock {
        int fd = -1; // the lock file's descriptor
        std::filesystem::path file;
    };
    bool lock(const std::filesystem::path& file);
    Status status_ = Status::Unavailable;
    std::string key_;
    std::filesystem::path rendezvous_;
    std::vector<Lock> locks_;
};

} // namespace valkalk
