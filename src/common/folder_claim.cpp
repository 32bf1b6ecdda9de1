// SPDX-License-Identifier: GPL-3.0-or-later
// The claim's part that is alike on every system; its locks and the
// user's place are the platform's (platform/*/folder_claim.cpp).
#include "common/folder_claim.h"

#include <cstdint>
#include <cstdio>

namespace valkalk {

namespace fs = std::filesystem;

namespace {

// A short name for a folder that needs no escaping anywhere: a socket's
// name cannot hold every character a path can.
std::string folderKey(const std::string& bytes)
{
    std::uint64_t h = 14695981039346656037ull; // FNV-1a
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

} // namespace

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
    const std::string id = identity(folder);
    if (id.empty()) return claim;
    claim.key_ = folderKey(id);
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
    unlockAll();
    if (status_ == Status::Taken) status_ = Status::Unavailable;
}

} // namespace valkalk
