// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/file_replace.h"

#include "common/file_calls.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace valkalk {

namespace fs = std::filesystem;
using namespace file_calls;

fs::path followLinks(fs::path p)
{
    std::error_code ec;
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++hops) {
        fs::path to = fs::read_symlink(p, ec);
        if (ec) break;
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return p;
}

namespace {

// One replacement under way: the file it replaces and its new file beside it.
struct Pending {
    fs::path named;  // as the folder's names lead to it
    fs::path target; // where a chain of links ends
    fs::path temp;
    bool made = false;
    bool superseded = false; // a later name led to the same file: its bytes win
    std::string blocker;     // what the new file's name is taken by, when not a file
};

// Writes the new file of one replacement and brings it to the disk.
File::Status prepare(const Folder& folder, std::string_view name, std::string_view bytes, Pending& p)
{
    using Status = File::Status;
    if (!isPlainFileName(name)) return Status::BadName;
    const fs::path* fixed = folder.chosen(name);
    p.named = fixed ? *fixed : folder.resolve(name);
    p.target = followLinks(p.named);
    p.temp = p.target.parent_path() / ".";
    p.temp += p.target.filename();
    p.temp += ".ny";

    struct stat st {};
    const bool exists = ::stat(p.target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return statusOf(errno);
    if (exists && S_ISDIR(st.st_mode)) return Status::IsFolder;
    if (exists && !S_ISREG(st.st_mode)) return Status::NotRegular;
    // A file the user made read-only keeps what it holds.
    if (exists && ::access(p.target.c_str(), W_OK) != 0) return statusOf(errno);
    // A new file left by a run killed before its rename goes; a folder or
    // a device there is none of the program's, and is named as it is.
    if (struct stat left {}; ::lstat(p.temp.c_str(), &left) == 0 && !S_ISREG(left.st_mode) && !S_ISLNK(left.st_mode)) {
        p.blocker = S_ISDIR(left.st_mode) ? "en mappe" : "ingen vanlig fil";
        return Status::InTheWay;
    }
    ::unlink(p.temp.c_str());
    File f = File::createNew(p.temp);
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
        const fs::path dir = p.target.parent_path();
        if (std::find(synced.begin(), synced.end(), dir) != synced.end()) continue;
        synced.push_back(dir);
        const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
        for (size_t i = from; i < pending.size(); ++i)
            if (pending[i].made && !pending[i].superseded) ::unlink(pending[i].temp.c_str());
    };
    // Every file is tried, so that the user hears of each one that fails.
    for (size_t i = 0; i < files.size(); ++i) {
        const File::Status status = prepare(folder, files[i].name, files[i].bytes, pending[i]);
        if (status != File::Status::Ok) result.failed.emplace_back(i, status);
        if (status == File::Status::InTheWay)
            result.inTheWay.push_back({i, {toUtf8(pending[i].temp.filename()), pending[i].blocker}});
        for (size_t j = 0; j < i; ++j)
            if (pending[j].temp == pending[i].temp) pending[j].superseded = true;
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
        if (consult(FileCall::Rename, 0) < 0 || ::rename(pending[i].temp.c_str(), pending[i].target.c_str()) != 0) {
            const File::Status why = statusOf(errno);
            result.failed.emplace_back(i, why == File::Status::Ok ? File::Status::Failed : why);
            removeNew(i);
            break;
        }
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
