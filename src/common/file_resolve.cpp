// SPDX-License-Identifier: GPL-3.0-or-later
// How a refused link is told, alike on every system; the walk along a
// name is the platform's (platform/*/file_resolve.cpp).
#include "common/file_resolve.h"

#include "common/utf8_path.h"

#include <utility>

namespace valkalk {

namespace fs = std::filesystem;

std::string shownLink(const fs::path& link, const fs::path& from)
{
    const fs::path normal = link.lexically_normal();
    if (!from.empty()) {
        const fs::path rel = normal.lexically_relative(from.lexically_normal());
        if (!rel.empty() && *rel.begin() != ".." && rel != ".") return toUtf8(rel);
    }
    return toUtf8(normal);
}

std::string linkProblem(const std::string& link) { return link + " er en lenke som tilhører en annen bruker, og brukes ikke."; }

namespace {

std::string& refusedOnThisThread()
{
    thread_local std::string link;
    return link;
}

} // namespace

void noteRefusedLink(const std::string& link) { refusedOnThisThread() = link; }
const std::string& lastRefusedLink() { return refusedOnThisThread(); }

ResolvedName::ResolvedName(ResolvedName&& o) noexcept
    : folder_(std::exchange(o.folder_, noHandle)), name_(std::move(o.name_)), at_(std::move(o.at_)), followed_(o.followed_),
      status_(o.status_), error_(o.error_), refused_(std::move(o.refused_))
{}

ResolvedName& ResolvedName::operator=(ResolvedName&& o) noexcept
{
    if (this != &o) {
        closeNative(folder_);
        folder_ = std::exchange(o.folder_, noHandle);
        name_ = std::move(o.name_);
        at_ = std::move(o.at_);
        followed_ = o.followed_;
        status_ = o.status_;
        error_ = o.error_;
        refused_ = std::move(o.refused_);
    }
    return *this;
}

ResolvedName::~ResolvedName() { closeNative(folder_); }

} // namespace valkalk
