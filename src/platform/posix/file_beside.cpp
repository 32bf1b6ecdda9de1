// SPDX-License-Identifier: GPL-3.0-or-later
// A file beside its target on POSIX: made with O_EXCL | O_NOFOLLOW in the
// target's folder, held open, and renamed over the target with renameat.
#include "common/file_beside.h"

#include "common/file_calls.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace valkalk {

namespace fs = std::filesystem;
using namespace file_calls;

namespace {

void syncFolder(int folder)
{
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

int removeLeftovers(NativeHandle folder, std::string_view target, std::chrono::seconds olderThan)
{
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* d = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!d) {
        if (listed >= 0) ::close(listed);
        return 0;
    }
    const auto now = std::chrono::system_clock::now();
    int removed = 0;
    while (const dirent* e = ::readdir(d)) {
        if (temporaryTarget(e->d_name) != target) continue;
        struct stat st {};
        // Never through a link, never another user's, never one still written to.
        if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        const auto changed = std::chrono::system_clock::time_point(std::chrono::seconds(st.st_mtim.tv_sec));
        if (now - changed <= olderThan) continue;
        if (::unlinkat(::dirfd(d), e->d_name, 0) == 0) ++removed;
    }
    ::closedir(d);
    return removed;
}

int removeLeftovers(const fs::path& target, std::chrono::seconds olderThan)
{
    const ResolvedName at = ResolvedName::of(target.parent_path().empty() ? fs::path(".") : target.parent_path());
    if (!at.ok()) return 0;
    const int folder = ::openat(at.folder(), at.name().c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return 0;
    const int removed = removeLeftovers(folder, toUtf8(target.filename()), olderThan);
    ::close(folder);
    return removed;
}

FileBeside::FileBeside(fs::path chosen) : chosen_(std::move(chosen)) {}

FileBeside::~FileBeside()
{
    if (fd_ >= 0) ::close(fd_);
    if (!tempName_.empty() && !committed_) ::unlinkat(folder_, tempName_.c_str(), 0);
    if (folder_ >= 0) ::close(folder_);
}

bool FileBeside::failWith(int err)
{
    error_ = err;
    return false;
}

bool FileBeside::make()
{
    if (fd_ >= 0 || committed_) return false;
    // A link of the user's own put at the last name between the look and
    // the make is looked at again.
    struct stat st {};
    bool exists = false;
    for (int looks = 0;; ++looks) {
        if (looks == 8) return failWith(ELOOP);
        ResolvedName at = ResolvedName::of(chosen_);
        if (at.status() == File::Status::ForeignLink) {
            refused_ = at.refusedLink();
            return failWith(0);
        }
        if (!at.ok()) return failWith(at.error());
        exists = ::fstatat(at.folder(), at.name().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        if (!exists && errno != ENOENT) return failWith(errno);
        if (exists && S_ISLNK(st.st_mode)) continue;
        // A folder, a device: nothing to replace.
        if (exists && !S_ISREG(st.st_mode)) return failWith(S_ISDIR(st.st_mode) ? EISDIR : ENXIO);
        // A file the user made read-only keeps what it holds.
        if (exists && ::faccessat(at.folder(), at.name().c_str(), W_OK, 0) != 0) return failWith(errno);
        if (folder_ >= 0) ::close(folder_);
        folder_ = at.folder() >= 0 ? ::fcntl(at.folder(), F_DUPFD_CLOEXEC, 0) : -1;
        if (folder_ < 0) return failWith(errno);
        targetName_ = at.name();
        target_ = at.path();
        break;
    }
    removeLeftovers(folder_, targetName_);

    for (int tries = 0; tries < 100 && fd_ < 0; ++tries) {
        const std::string name = temporaryName(targetName_);
        if (consult(FileCall::Create, 0) < 0) return failWith(errno);
        // 0666 less the umask, as any new file; an old file's own permissions.
        fd_ = ::openat(folder_, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            tempName_ = name;
            temp_ = target_.parent_path() / name;
        } else if (errno != EEXIST) {
            return failWith(errno);
        }
    }
    if (fd_ < 0) return failWith(EEXIST);
    if (consult(FileCall::Made, 0) < 0) return failWith(errno);
    return !exists || ::fchmod(fd_, st.st_mode & 07777) == 0 || failWith(errno);
}

bool FileBeside::write(const char* data, size_t n)
{
    if (fd_ < 0) return failWith(EBADF);
    // Whatever goes wrong, the file is not whole: nothing after it counts.
    if (writeFailed_) return false;
    writeFailed_ = true;
    for (size_t done = 0; done < n;) {
        const long long allowed = consult(FileCall::Write, static_cast<long long>(n - done));
        if (allowed < 0) return failWith(errno);
        const size_t want = std::min(n - done, static_cast<size_t>(allowed));
        const ssize_t r = want ? ::write(fd_, data + done, want) : 0;
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return failWith(errno);
        if (r == 0) return failWith(ENOSPC); // no room for even one byte
        done += static_cast<size_t>(r);
    }
    writeFailed_ = false;
    return true;
}

bool FileBeside::commit()
{
    if (fd_ < 0 || committed_) return false;
    if (consult(FileCall::Flush, 0) < 0 || ::fsync(fd_) != 0) return failWith(errno);
    // The new file's name must still lead to the file written: in a folder
    // others may change, it may have been taken away or swapped for
    // something else, which the rename would then put in the target's place.
    struct stat mine {
    }, named {};
    if (::fstat(fd_, &mine) != 0) return failWith(errno);
    if (::fstatat(folder_, tempName_.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || mine.st_dev != named.st_dev ||
        mine.st_ino != named.st_ino) {
        replaced_ = true;
        tempName_.clear(); // not ours to remove
        return failWith(0);
    }
    if (consult(FileCall::Rename, 0) < 0 || ::renameat(folder_, tempName_.c_str(), folder_, targetName_.c_str()) != 0)
        return failWith(errno);
    committed_ = true;
    ::close(fd_);
    fd_ = -1;
    syncFolder(folder_);
    return true;
}

} // namespace valkalk
