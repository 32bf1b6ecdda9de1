// SPDX-License-Identifier: GPL-3.0-or-later
// A replacement's steps on Windows: the new file made CREATE_NEW beside
// the target, written through its handle and flushed, then moved over the
// target by MoveFileExW (write-through, so the new name is on the disk
// when it returns). A target another program holds open without delete
// sharing cannot be replaced: the rename fails and the old file stays.
#include "platform/file_replace_steps.h"

#include "common/file_beside.h"
#include "common/file_calls.h"
#include "common/file_resolve.h"
#include "platform/windows/win_calls.h"

#include <cerrno>

namespace valkalk::replace_steps {

namespace fs = std::filesystem;
using namespace file_calls;
using namespace win;

Pending::~Pending()
{
    if (folder >= 0) ::CloseHandle(handleOf(folder));
}

void Pending::removeNew()
{
    if (made) ::DeleteFileW((target.parent_path() / fromUtf8(tempName)).c_str());
    made = false;
}

File::Status prepare(const Folder& folder, std::string_view name, std::string_view bytes, Pending& p)
{
    using Status = File::Status;
    if (!isPlainFileName(name)) return Status::BadName;
    const fs::path* fixed = folder.chosen(name);
    p.named = fixed ? *fixed : folder.resolve(name);
    // A reparse point of the user's own put at the last name between the
    // look and the write is looked at again.
    for (int looks = 0;; ++looks) {
        if (looks == 8) return Status::Failed;
        const ResolvedName at = ResolvedName::of(p.named, folder.path());
        if (at.status() == Status::ForeignLink) p.refused = at.refusedLink();
        if (!at.ok()) return at.status();
        const DWORD attrs = attributesOf(at.path());
        const bool exists = attrs != INVALID_FILE_ATTRIBUTES;
        if (!exists && errno != ENOENT) return statusOf(errno);
        if (exists && (attrs & FILE_ATTRIBUTE_REPARSE_POINT)) continue;
        if (exists && (attrs & FILE_ATTRIBUTE_DIRECTORY)) return Status::IsFolder;
        // A file the user made read-only keeps what it holds.
        if (exists && (attrs & FILE_ATTRIBUTE_READONLY)) return Status::Denied;
        HANDLE held = nullptr;
        if (!::DuplicateHandle(::GetCurrentProcess(), handleOf(at.folder()), ::GetCurrentProcess(), &held, 0, FALSE,
                               DUPLICATE_SAME_ACCESS))
            return statusOf(lastErrno());
        p.folder = nativeOf(held);
        p.targetName = at.name();
        p.target = at.path();
        break;
    }
    // New files that killed runs left, and only those.
    removeLeftovers(p.folder, p.targetName);
    const fs::path dir = p.target.parent_path();
    p.tempName = temporaryName(p.targetName);
    File f = File::createIn(p.folder, p.tempName, dir / fromUtf8(p.tempName));
    for (int tries = 0; tries < 100 && !f.isOpen() && errno == EEXIST; ++tries) {
        p.tempName = temporaryName(p.targetName);
        f = File::createIn(p.folder, p.tempName, dir / fromUtf8(p.tempName));
    }
    if (!f.isOpen()) return f.status();
    p.made = true;
    const bool ok = f.writeAt(0, bytes.data(), bytes.size()) && f.flushToDisk();
    const Status why = f.status();
    f.close();
    return ok ? Status::Ok : (why == Status::Ok ? Status::Failed : why);
}

// MOVEFILE_WRITE_THROUGH has brought each new name to the disk already.
void syncFolders(const std::vector<Pending>&) {}

File::Status renameOver(Pending& p)
{
    const fs::path dir = p.target.parent_path();
    File::Status why = File::Status::Ok;
    if (consult(FileCall::Rename, 0) < 0)
        why = statusOf(errno);
    else if (!::MoveFileExW((dir / fromUtf8(p.tempName)).c_str(), p.target.c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        why = statusOf(moveErrno(p.target));
    return why;
}

} // namespace valkalk::replace_steps
