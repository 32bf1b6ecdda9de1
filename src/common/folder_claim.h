// SPDX-License-Identifier: GPL-3.0-or-later
// One program's hold on its working folder. Postings are numbered from the
// counter in the window, so two windows on one folder would write over each
// other's records; the first start takes the claim and a later one sees it
// held. The system lets go of it when the process ends in any way (a kill,
// a crash), so nothing stale is ever held.
//
// The claim is a lock file named after the folder in the one place that
// belongs to the user alone (see userPlace), never in the folder itself:
// any user who may read a folder could lock it, and so keep its owner out.
// The start-up (qtview/single_window) takes it before the window opens and
// listens at its rendezvous for later starts. Part of the file module
// (file_io.h).
#pragma once

#include "platform/native_handle.h"

#include <filesystem>
#include <string>
#include <vector>

namespace valkalk {

class FolderClaim {
public:
    enum class Status {
        Taken,         // this program owns the folder until it ends
        HeldElsewhere, // another running program owns it
        Unavailable,   // no claim can be had (a missing folder, no locking)
        NoPlace,       // the user has no place of their own for it (see userPlace)
    };

    // Claims folder in the user's own place.
    static FolderClaim take(const std::filesystem::path& folder);
    // The same in the given places, folders only this user can reach; the
    // first is where the holder listens for later starts.
    static FolderClaim take(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& places);

    // Where this user's starts meet, found from the user id alone, so that
    // every start finds the same place whatever its environment (with or
    // without HOME or XDG_RUNTIME_DIR): /run/user/<uid> when it is the
    // user's own folder with mode 0700, else valkalk-<uid> in /tmp, made
    // 0700 and checked the same way. No other user's folder is ever taken:
    // when someone else made that name first, own is false.
    struct Place {
        std::filesystem::path path;
        bool own = false;
    };
    // On Windows: valkalk in the user's local application data, which
    // only the user (and the system) may reach.
    static Place userPlace();
#ifndef _WIN32
    static Place userPlace(unsigned uid, const std::filesystem::path& runRoot, const std::filesystem::path& tmpRoot);
#endif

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
        NativeHandle fd = noHandle; // the lock file, open
        std::filesystem::path file;
    };
    // The platform's: what is the same for every path to the folder (its
    // real path; on Windows its volume and file index), empty when it
    // cannot be found; a lock taken on file; every lock let go.
    static std::string identity(const std::filesystem::path& folder);
    bool lock(const std::filesystem::path& file);
    void unlockAll();
    Status status_ = Status::Unavailable;
    std::string key_;
    std::filesystem::path rendezvous_;
    std::vector<Lock> locks_;
};

} // namespace valkalk
