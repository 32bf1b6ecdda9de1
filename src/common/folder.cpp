// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/folder.h"

#include "common/utf8_path.h"

#include <optional>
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

#ifdef _WIN32
std::string windowsNameProblem(std::string_view name)
{
    // A folder's own names are no file's at all, as anywhere.
    if (name.empty() || name == "." || name == "..") return "";
    // A device's name in every folder, with any extension ("nul.txt" is NUL).
    static constexpr std::string_view devices[] = {"con", "prn", "aux", "nul"};
    const std::string stem = lowered(name.substr(0, name.find('.')));
    const std::string_view bare = std::string_view(stem).substr(0, stem.find_last_not_of(' ') + 1);
    bool device = false;
    for (std::string_view d : devices) device = device || bare == d;
    device = device ||
             (bare.size() == 4 && (bare.substr(0, 3) == "com" || bare.substr(0, 3) == "lpt") && bare[3] >= '1' && bare[3] <= '9');
    if (device)
        return std::string(bare) + " er et navn Windows holder av til en enhet, også med etternavn (CON, PRN, AUX, NUL, "
                                   "COM1–COM9, LPT1–LPT9). Skriv et annet navn.";
    if (name.find_first_of("<>\"|?*") != std::string_view::npos)
        return "Et filnavn i Windows kan ikke ha tegnene < > \" | ? *. Skriv et annet navn.";
    // Windows would cut it to another name.
    if (name.back() == '.' || name.back() == ' ') return "Et filnavn i Windows kan ikke slutte med punktum eller mellomrom.";
    return "";
}
#endif

bool isPlainFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7F) return false;
    }
#ifdef _WIN32
    if (!windowsNameProblem(name).empty()) return false;
#endif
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
    if (const std::optional<std::string> stored = FolderListing::entryAsWritten(path_, name)) return path_ / fromUtf8(*stored);
    const std::optional<std::string> entry = listing_->find(path_, name);
    return path_ / fromUtf8(entry ? *entry : std::string(name));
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
