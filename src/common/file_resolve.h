// SPDX-License-Identifier: GPL-3.0-or-later
// A name resolved the way the system would, one component at a time, but
// a symbolic link is followed only where it is the user's own or root's.
// In a folder that colleagues may add names to, a link that one of them
// planted must not lead the user's writes (or reads) to a file of the
// user's that the folder never held: the kernel's own guard against that
// covers only sticky folders that everyone may write. Every file the
// program opens, creates or replaces is reached through here: each link
// met on the way, in any component and along a chain, is looked at
// through a descriptor of the link itself (O_PATH | O_NOFOLLOW), so the
// link whose owner is checked is the link that is read.
//
// What comes out is the folder the last name is in, held open, and that
// name, which was no link when it was looked at. Whoever opens, creates
// or renames it does so relative to that folder, with O_NOFOLLOW, and
// looks again when a link has been put there since.
// Part of the file module (file_io.h).
#pragma once

#include "common/file.h"
#include "common/utf8_path.h"

#include <filesystem>
#include <string>

namespace valkalk {

class ResolvedName {
public:
    // Resolves path. A refused link is shown as a bare name when it lies
    // in shownFrom (the working folder), else by its path.
    static ResolvedName of(const std::filesystem::path& path, const std::filesystem::path& shownFrom = {});

    ResolvedName(ResolvedName&& other) noexcept;
    ResolvedName& operator=(ResolvedName&& other) noexcept;
    ResolvedName(const ResolvedName&) = delete;
    ResolvedName& operator=(const ResolvedName&) = delete;
    ~ResolvedName();

    // Ok, or why the name leads nowhere: NotFound (a folder on the way is
    // missing), ForeignLink (another user's link on the way, see
    // refusedLink), Failed (a loop of links) and the like.
    File::Status status() const { return status_; }
    bool ok() const { return status_ == File::Status::Ok; }
    int error() const { return error_; } // the errno behind a failure; 0 for a refused link

    NativeHandle folder() const { return folder_; }   // the folder, held open (O_PATH: for the *at calls)
    const std::string& name() const { return name_; } // the last name, in folder()
    // The folder's path and the name, the links taken: for messages and
    // for comparing two names.
    std::filesystem::path path() const { return at_ / fromUtf8(name_); }
    bool followedLink() const { return followed_; }
    const std::string& refusedLink() const { return refused_; }

private:
    ResolvedName() = default;
    NativeHandle folder_ = noHandle;
    std::string name_;
    std::filesystem::path at_;
    bool followed_ = false;
    File::Status status_ = File::Status::Failed;
    int error_ = 0;
    std::string refused_;
};

#ifndef _WIN32
// Whether a link of this owner may be followed: the user's own, or root's
// (the system's own links, /lib and the like).
bool mayFollowLinkOf(unsigned uid);
#endif

// A refused link as the user is told it: a bare name where it lies in
// from (the working folder), else its path.
std::string shownLink(const std::filesystem::path& link, const std::filesystem::path& from);
// How a refused link is told, and the last one refused on this thread,
// for fileProblem(ForeignLink).
std::string linkProblem(const std::string& link);
void noteRefusedLink(const std::string& link);
const std::string& lastRefusedLink();

} // namespace valkalk
