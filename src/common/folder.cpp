// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/folder.h"

#include "common/utf8_path.h"

#include <optional>
#include <system_error>
#include <utility>

namespace valkalk {

namespace fs = std::filesystem;

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(std::string_view name)
{
    std::string s(name);
    for (char& c : s) c = lower(c);
    return s;
}

} // namespace

bool isPlainFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7F) return false;
    }
    return true;
}

fs::path resolveName(const fs::path& folder, std::string_view name) { return Folder(folder).resolve(name); }

Folder::Folder(fs::path path) : path_(std::move(path)), listing_(std::make_shared<FolderListing>()) {}

Folder Folder::keepingChoices(fs::path path)
{
    Folder f(std::move(path));
    f.choices_ = std::make_shared<std::map<std::string, fs::path>>();
    return f;
}

fs::path Folder::resolve(std::string_view name) const
{
    fs::path exact = path_ / fromUtf8(name);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(exact, ec))) return exact;
    const std::optional<std::string> entry = listing_->find(path_, name);
    return entry ? path_ / fromUtf8(*entry) : exact;
}

bool Folder::listingCurrent() const { return listing_->current(path_); }

void Folder::added(std::string_view name) const { listing_->added(path_, name); }

const fs::path* Folder::chosen(std::string_view name) const
{
    if (!choices_) return nullptr;
    auto it = choices_->find(lowered(name));
    return it == choices_->end() ? nullptr : &it->second;
}

void Folder::choose(std::string_view name, fs::path file) const
{
    if (choices_) choices_->emplace(lowered(name), std::move(file));
}

} // namespace valkalk
