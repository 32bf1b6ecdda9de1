// SPDX-License-Identifier: GPL-3.0-or-later
// A replacement's steps on POSIX: the new file made with O_EXCL in the
// target's folder, held open, and renamed over the target with renameat.
#include "platform/file_replace_steps.h"

#include "common/file_beside.h"
#include "common/file_calls.h"
#include "common/file_resolve.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace valkalk::replace_steps {

namespace fs = std::filesystem;
using namespace file_calls;

Pending::~Pending()
{
    if (folder >= 0) ::close(folder);
}

void Pending::removeNew()
{
    if (made) ::unlinkat(folder, tempName.c_str(), 0);
    made = false;
}

File::Status prepare(const Folder& folder, std::string_view name, std::string_view bytes, Pending& p)
{
    using Status = File::Status;
    if (!isPlainFileName(name)) return Status::BadName;
    const fs::path* fixed = folder.chosen(name);
    p.named = fixed ? *fixed : folder.resolve(name);
    struct stat st {};
    bool exists = false;
    // A link of the user's own put at the last name between the look and
    // the write is looked at again.
    for (int looks = 0;; ++looks) {
        if (looks == 8) return Status::Failed;
        const ResolvedName at = ResolvedName::of(p.named, folder.path());
        if (at.status() == Status::ForeignLink) p.refused = at.refusedLink();
        if (!at.ok()) return at.status();
        exists = ::fstatat(at.folder(), at.name().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        if (!exists && errno != ENOENT) return statusOf(errno);
        if (exists && S_ISLNK(st.st_mode)) continue;
        if (exists && S_ISDIR(st.st_mode)) return Status::IsFolder;
        if (exists && !S_ISREG(st.st_mode)) return Status::NotRegular;
        // A file the user made read-only keeps what it holds.
        if (exists && ::faccessat(at.folder(), at.name().c_str(), W_OK, 0) != 0) return statusOf(errno);
        p.folder = ::fcntl(at.folder(), F_DUPFD_CLOEXEC, 0);
        if (p.folder < 0) return statusOf(errno);
        p.targetName = at.name();
        p.target = at.path();
        break;
    }
    // New files that killed runs left, and only those.
    removeLeftovers(p.folder, p.targetName);
    p.tempName = temporaryName(p.targetName);
    File f = File::createIn(p.folder, p.tempName, p.target.parent_path() / p.tempName);
    for (int tries = 0; tries < 100 && !f.isOpen() && errno == EEXIST; ++tries) {
        p.tempName = temporaryName(p.targetName);
        f = File::createIn(p.folder, p.tempName, p.target.parent_path() / p.tempName);
    }
    if (!f.isOpen()) return f.status();
    p.made = true;
    const bool ok = (!exists || f.setMode(st.st_mode & 07777)) && f.writeAt(0, bytes.data(), bytes.size()) && f.flushToDisk();
    const Status why = f.status();
    f.close();
    return ok ? Status::Ok : (why == Status::Ok ? Status::Failed : why);
}

void syncFolders(const std::vector<Pending>& done)
{
    std::vector<fs::path> synced;
    for (const Pending& p : done) {
        if (p.folder < 0) continue;
        const fs::path dir = p.target.parent_path();
        if (std::find(synced.begin(), synced.end(), dir) != synced.end()) continue;
        synced.push_back(dir);
        const int fd = ::openat(p.folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
}

File::Status renameOver(Pending& p)
{
    if (consult(FileCall::Rename, 0) < 0 || ::renameat(p.folder, p.tempName.c_str(), p.folder, p.targetName.c_str()) != 0) {
        const File::Status why = statusOf(errno);
        return why == File::Status::Ok ? File::Status::Failed : why;
    }
    return File::Status::Ok;
}

} // namespace valkalk::replace_steps
