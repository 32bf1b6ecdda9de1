// SPDX-License-Identifier: GPL-3.0-or-later
// Names resolved on POSIX: one component at a time through O_PATH
// descriptors, each link looked at through a descriptor of its own.
#include "common/file_resolve.h"

#include "common/file_calls.h"

#include <cerrno>
#include <deque>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace valkalk {

namespace fs = std::filesystem;

namespace {

// As the kernel allows along one name.
constexpr int maxLinks = 40;

// The parts of a path as the walk takes them: no empty ones (a doubled or
// trailing separator), the root as its own first part.
void pushParts(std::deque<std::string>& todo, const fs::path& p)
{
    std::deque<std::string> parts;
    for (const fs::path& part : p.relative_path()) {
        std::string s = part.string();
        if (!s.empty()) parts.push_back(std::move(s));
    }
    todo.insert(todo.begin(), parts.begin(), parts.end());
}

} // namespace

bool mayFollowLinkOf(unsigned uid) { return uid == ::geteuid() || uid == 0; }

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
    std::deque<std::string> todo;
    pushParts(todo, path);
    r.at_ = path.is_absolute() ? fs::path("/") : fs::path();
    r.folder_ = ::open(path.is_absolute() ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (r.folder_ < 0) return fail(errno);
    int links = 0;
    while (!todo.empty()) {
        const std::string part = std::move(todo.front());
        todo.pop_front();
        const bool last = todo.empty();
        NativeHandle fd = ::openat(r.folder_, part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            // Nothing there yet: a file still to be made under that name.
            if (errno == ENOENT && last) {
                r.name_ = part;
                r.status_ = File::Status::Ok;
                return r;
            }
            return fail(errno);
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            const int err = errno;
            closeNative(fd);
            return fail(err);
        }
        if (S_ISLNK(st.st_mode)) {
            if (!mayFollowLinkOf(st.st_uid)) {
                closeNative(fd);
                closeNative(r.folder_);
                r.refused_ = shownLink(r.at_ / part, shownFrom);
                noteRefusedLink(r.refused_);
                r.status_ = File::Status::ForeignLink;
                return r;
            }
            if (++links > maxLinks) {
                closeNative(fd);
                return fail(ELOOP);
            }
            // The link read is the link whose owner was looked at.
            std::string to(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
            const ssize_t n = ::readlinkat(fd, "", to.data(), to.size());
            const int err = errno;
            closeNative(fd);
            if (n < 0) return fail(err);
            if (static_cast<size_t>(n) >= to.size() || n == 0) return fail(ELOOP); // changed under us, or empty
            to.resize(static_cast<size_t>(n));
            const fs::path target(to);
            pushParts(todo, target);
            if (target.is_absolute()) {
                const int root = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
                if (root < 0) return fail(errno);
                closeNative(r.folder_);
                r.folder_ = root;
                r.at_ = "/";
            }
            r.followed_ = true;
            if (todo.empty()) return fail(ENOENT);
            continue;
        }
        if (last) {
            closeNative(fd);
            r.name_ = part;
            r.status_ = File::Status::Ok;
            return r;
        }
        if (!S_ISDIR(st.st_mode)) {
            closeNative(fd);
            return fail(ENOTDIR);
        }
        closeNative(r.folder_);
        r.folder_ = fd;
        r.at_ /= part;
    }
    // A path of only the root or of "." names a folder, never a file.
    r.name_ = ".";
    r.status_ = File::Status::Ok;
    return r;
}

void closeNative(NativeHandle& h)
{
    if (h >= 0) ::close(static_cast<int>(h));
    h = noHandle;
}

} // namespace valkalk
