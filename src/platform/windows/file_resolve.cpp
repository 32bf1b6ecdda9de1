// SPDX-License-Identifier: GPL-3.0-or-later
// Names resolved on Windows: one component at a time, each looked at
// without following a reparse point (a symbolic link, a junction). One of
// the user's own (or the system's) is followed to where the system says
// it ends; any other is refused. The folder of the last name is held open
// without delete sharing, so it cannot be renamed or swapped away before
// whoever resolved it is done.
#include "common/file_resolve.h"

#include "common/file_calls.h"
#include "platform/windows/win_calls.h"

#include <cerrno>
#include <deque>
#include <utility>

namespace valkalk {

namespace fs = std::filesystem;
using namespace win;

namespace {

// As the system allows along one name.
constexpr int maxLinks = 31;

HANDLE openForLook(const fs::path& p, bool follow)
{
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    return ::CreateFileW(p.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, flags, nullptr);
}

} // namespace

ResolvedName ResolvedName::of(const fs::path& path, const fs::path& shownFrom)
{
    ResolvedName r;
    auto fail = [&r](int err) {
        closeNative(r.folder_);
        r.error_ = err;
        r.status_ = file_calls::statusOf(err);
        if (r.status_ == File::Status::Ok) r.status_ = File::Status::Failed;
        return std::move(r);
    };
    if (path.empty()) return fail(ENOENT);
    std::error_code ec;
    const fs::path whole = fs::absolute(path, ec);
    if (ec) return fail(ENOENT);
    std::deque<fs::path> todo;
    for (const fs::path& part : whole.relative_path())
        if (!part.empty()) todo.push_back(part);
    r.at_ = whole.root_path();
    int links = 0;
    auto holdFolder = [&r]() {
        const HANDLE h =
            ::CreateFileW(r.at_.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        r.folder_ = nativeOf(h);
        return true;
    };
    while (!todo.empty()) {
        const fs::path part = std::move(todo.front());
        todo.pop_front();
        const bool last = todo.empty();
        const fs::path here = r.at_ / part;
        const DWORD attrs = attributesOf(here);
        if (attrs == INVALID_FILE_ATTRIBUTES) {
            const int err = errno;
            // Nothing there yet: a file still to be made under that name.
            if (err == ENOENT && last) {
                if (!holdFolder()) return fail(lastErrno());
                r.name_ = toUtf8(part);
                r.status_ = File::Status::Ok;
                return r;
            }
            return fail(err);
        }
        if (attrs & FILE_ATTRIBUTE_REPARSE_POINT) {
            // The owner is read from the reparse point itself.
            const HANDLE link = openForLook(here, false);
            if (link == INVALID_HANDLE_VALUE) return fail(lastErrno());
            const bool may = ownerMayLead(link);
            ::CloseHandle(link);
            if (!may) {
                r.refused_ = shownLink(here, shownFrom);
                noteRefusedLink(r.refused_);
                r.status_ = File::Status::ForeignLink;
                return r;
            }
            if (++links > maxLinks) return fail(ELOOP);
            const HANDLE end = openForLook(here, true);
            if (end == INVALID_HANDLE_VALUE) return fail(lastErrno());
            const fs::path to = pathOf(end);
            ::CloseHandle(end);
            if (to.empty()) return fail(ELOOP);
            r.followed_ = true;
            // Where the system says the link ends, walked again from its root.
            std::deque<fs::path> parts;
            for (const fs::path& p : to.relative_path())
                if (!p.empty()) parts.push_back(p);
            todo.insert(todo.begin(), parts.begin(), parts.end());
            r.at_ = to.root_path();
            continue;
        }
        if (last) {
            if (!holdFolder()) return fail(lastErrno());
            r.name_ = toUtf8(part);
            r.status_ = File::Status::Ok;
            return r;
        }
        // A file where a folder should be: the folder is not there.
        if (!(attrs & FILE_ATTRIBUTE_DIRECTORY)) return fail(ENOENT);
        r.at_ = here;
    }
    // A path of only the root names a folder, never a file.
    if (!holdFolder()) return fail(lastErrno());
    r.name_ = ".";
    r.status_ = File::Status::Ok;
    return r;
}

void closeNative(NativeHandle& h)
{
    if (h >= 0) ::CloseHandle(handleOf(h));
    h = noHandle;
}

} // namespace valkalk
