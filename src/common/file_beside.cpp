// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/file_beside.h"

#include "common/file_calls.h"
#include "common/file_replace.h"

#include <cerrno>
#include <random>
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

constexpr std::string_view nameLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr size_t randomLetters = 6;

// ".name.XXXXXX", as make() names the new file of target name.
bool newFileName(std::string_view entry, std::string_view name)
{
    if (entry.size() != 1 + name.size() + 1 + randomLetters || entry[0] != '.' || entry.substr(1, name.size()) != name ||
        entry[1 + name.size()] != '.')
        return false;
    return entry.substr(entry.size() - randomLetters).find_first_not_of(nameLetters) == std::string_view::npos;
}

void syncFolder(const fs::path& dir)
{
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

int removeLeftovers(const fs::path& target, std::chrono::seconds olderThan)
{
    const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const std::string name = target.filename().string();
    DIR* d = ::opendir(dir.c_str());
    if (!d) return 0;
    const auto now = std::chrono::system_clock::now();
    int removed = 0;
    while (const dirent* e = ::readdir(d)) {
        if (!newFileName(e->d_name, name)) continue;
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

FileBeside::FileBeside(fs::path chosen) : chosen_(std::move(chosen)) {}

FileBeside::~FileBeside()
{
    if (fd_ >= 0) ::close(fd_);
    if (!temp_.empty() && !committed_) ::unlink(temp_.c_str());
}

bool FileBeside::make()
{
    target_ = followLinks(chosen_);
    struct stat st {};
    const bool exists = ::lstat(target_.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return false;
    // A chain of links that never ends, a folder, a device: nothing to replace.
    if (exists && !S_ISREG(st.st_mode)) return false;
    // A file the user made read-only keeps what it holds.
    if (exists && ::access(target_.c_str(), W_OK) != 0) return false;
    removeLeftovers(target_);

    std::random_device seed;
    std::mt19937 pick(seed());
    std::uniform_int_distribution<size_t> letter(0, nameLetters.size() - 1);
    const fs::path dir = target_.parent_path();
    for (int tries = 0; tries < 100 && fd_ < 0; ++tries) {
        std::string name = "." + target_.filename().string() + ".";
        for (size_t i = 0; i < randomLetters; ++i) name += nameLetters[letter(pick)];
        const fs::path temp = dir / name;
        if (consult(FileCall::Create, 0) < 0) return false;
        // 0666 less the umask, as any new file; an old file's own permissions.
        fd_ = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ >= 0)
            temp_ = temp;
        else if (errno != EEXIST)
            return false;
    }
    if (fd_ < 0) return false;
    return !exists || ::fchmod(fd_, st.st_mode & 07777) == 0;
}

bool FileBeside::commit()
{
    if (fd_ < 0 || committed_) return false;
    // The new file must still be the one made, now written to its end.
    struct stat mine {
    }, named {};
    if (::fstat(fd_, &mine) != 0 || ::lstat(temp_.c_str(), &named) != 0 || mine.st_dev != named.st_dev ||
        mine.st_ino != named.st_ino)
        return false;
    if (consult(FileCall::Flush, 0) < 0 || ::fsync(fd_) != 0) return false;
    if (consult(FileCall::Rename, 0) < 0 || ::rename(temp_.c_str(), target_.c_str()) != 0) return false;
    committed_ = true;
    ::close(fd_);
    fd_ = -1;
    syncFolder(target_.parent_path());
    return true;
}

} // namespace valkalk
