// SPDX-License-Identifier: GPL-3.0-or-later
// What a File does the same on every system: the test seam, the
// case-blind choice of the file a name opens, and a write rolled back. The
// system calls are the platform's (platform/*/file.cpp).
#include "common/file.h"

#include "common/file_calls.h"

#include <algorithm>
#include <utility>

namespace valkalk {

namespace fs = std::filesystem;
using namespace file_calls;

namespace {

std::function<long long(FileCall, long long)>& faultHook()
{
    static std::function<long long(FileCall, long long)> hook;
    return hook;
}

} // namespace

void setFileFaultsForTesting(std::function<long long(FileCall call, long long n)> hook) { faultHook() = std::move(hook); }

long long file_calls::consult(FileCall call, long long n)
{
    const auto& hook = faultHook();
    return hook ? hook(call, n) : n;
}

File File::open(const Folder& folder, std::string_view name, Access access, bool create)
{
    File f;
    if (!isPlainFileName(name)) {
        f.status_ = Status::BadName;
        return f;
    }
    const fs::path* fixed = folder.chosen(name);
    if (fixed) {
        f.path_ = *fixed;
        f.openPath(access, create, folder.path());
    } else {
        // The usual case, the name as written, costs one open; only a miss
        // pays for the case-blind search through the folder.
        f.path_ = folder.path() / fromUtf8(name);
        f.openPath(access, false, folder.path());
        if (!f.isOpen() && f.status_ == Status::NotFound) {
            f.path_ = folder.resolve(name);
            const bool making = create && f.path_.filename() == fromUtf8(name) && folder.listingCurrent();
            f.openPath(access, create, folder.path());
            if (making && f.isOpen()) folder.added(name);
        }
    }
    if (!f.isOpen()) return f;
    if (!fixed) folder.choose(name, f.path_);
    return f;
}

bool File::hasOtherNames() const { return links_ > 1 || viaLink_; }

File File::openOrCreate(const Folder& folder, std::string_view name)
{
    File f = open(folder, name, Access::Read, false);
    if (!f.isOpen() && f.status() == Status::NotFound) f = open(folder, name, Access::ReadWrite, true);
    return f;
}

File::File(File&& o) noexcept
    : fd_(o.fd_), status_(o.status_), knownSize_(o.knownSize_), links_(o.links_), viaLink_(o.viaLink_), id_(o.id_),
      path_(std::move(o.path_))
{
    o.fd_ = noHandle;
}

File& File::operator=(File&& o) noexcept
{
    if (this != &o) {
        close();
        fd_ = o.fd_;
        status_ = o.status_;
        knownSize_ = o.knownSize_;
        links_ = o.links_;
        viaLink_ = o.viaLink_;
        id_ = o.id_;
        path_ = std::move(o.path_);
        o.fd_ = noHandle;
    }
    return *this;
}

File::~File() { close(); }

void File::fail(int err) { status_ = statusOf(err); }

bool File::writeAt(long long offset, const char* data, size_t n)
{
    size_t done = 0;
    return writeAt(offset, data, n, done);
}

bool File::writeOrRollBack(long long offset, std::string_view bytes, std::string_view old, bool flush)
{
    const long long length = size();
    if (length < 0) return false;
    size_t done = 0;
    if (writeAt(offset, bytes.data(), bytes.size(), done) && (!flush || flushToDisk())) return true;
    const Status why = status_ == Status::Ok ? Status::Failed : status_;
    // The blocks put back are the file's already, so this needs no room.
    const size_t back = std::min(done, old.size());
    if (back > 0) writeAt(offset, old.data(), back);
    if (size() > length) truncate(length);
    status_ = why;
    return false;
}

} // namespace valkalk
