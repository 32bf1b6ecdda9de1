// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/file_replace.h"

#include "common/utf8_path.h"
#include "platform/file_replace_steps.h"

#include <vector>

namespace valkalk {

using namespace replace_steps;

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
        if (const File::Status why = renameOver(p); why != File::Status::Ok) {
            result.failed.emplace_back(i, why);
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
