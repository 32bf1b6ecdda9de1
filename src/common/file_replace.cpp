// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/file_replace.h"

#include "common/file_beside.h"
#include "common/file_calls.h"
#include "common/file_resolve.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace valkalk {

namespace fs = std::filesystem;
using namespace file_calls;

namespace {

// One replacement under way: the file it replaces and its new file beside it.
struct Pending {
    fs::path named;  // as the folder's names lead to it
    fs::path target; // where a chain of the user's own links ends
    int folder = -1; // the target's folder, held until the rename
    std::string targetName, tempName;
    bool made = false;
    bool superseded = false; // a later name led to the same file: its bytes win
    std::string refused;     // another user's link on the way
    Pending() = default;
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;
    ~Pending()
    {
        if (folder >= 0) ::close(folder);
    }
    void removeNew()
    {
        if (made) ::unlinkat(folder, tempName.c_str(), 0);
        made = false;
    }
};

// Writes the new file of one replacement and brings it to the disk.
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

// The new names reach the disk with their folders.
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

} // namespace

ReplaceResult replaceFiles(const Folder& folder, const std::vector<Replacement>& files)
{
    ReplaceResult result;
    const bool listed = folder.listingCurrent();
    std::vector<Pending> pending(files.size());
    auto removeNew = [&](size_t from) {
        for (size_t i = from; i < pending.size(); ++i) pending[i].removeNew();
    };
    // Every file is tried, so that the user hears of each one that fails.
    for (size_t i = 0; i < files.size(); ++i) {
        const File::Status status = prepare(folder, files[i].name, files[i].bytes, pending[i]);
        if (status != File::Status::Ok) result.failed.emplace_back(i, status);
        if (status == File::Status::ForeignLink) result.refusedLinks.emplace_back(i, pending[i].refused);
        if (status != File::Status::Ok) continue;
        for (size_t j = 0; j < i; ++j)
            if (!pending[j].superseded && pending[j].made && pending[j].target == pending[i].target) {
                pending[j].superseded = true;
                pending[j].removeNew();
            }
    }
    if (!result.ok()) {
        removeNew(0);
        return result;
    }
    for (size_t i = 0; i < files.size(); ++i) {
        if (pending[i].superseded) {
            ++result.renamed;
            continue;
        }
        Pending& p = pending[i];
        if (consult(FileCall::Rename, 0) < 0 || ::renameat(p.folder, p.tempName.c_str(), p.folder, p.targetName.c_str()) != 0) {
            const File::Status why = statusOf(errno);
            result.failed.emplace_back(i, why == File::Status::Ok ? File::Status::Failed : why);
            removeNew(i);
            break;
        }
        p.made = false;
        ++result.renamed;
        if (!folder.chosen(files[i].name)) folder.choose(files[i].name, pending[i].named);
        // The new files beside the old ones came and went: only a new name stays.
        if (listed && pending[i].named.parent_path() == folder.path()) folder.added(toUtf8(pending[i].named.filename()));
    }
    syncFolders(pending);
    return result;
}

File::Status replaceFile(const Folder& folder, std::string_view name, std::string_view bytes)
{
    const ReplaceResult r = replaceFiles(folder, {{std::string(name), std::string(bytes)}});
    return r.ok() ? File::Status::Ok : r.failed[0].second;
}

} // namespace valkalk
