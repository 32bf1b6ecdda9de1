// SPDX-License-Identifier: GPL-3.0-or-later
// The names in one folder, listed once and looked up without regard to
// letter case. A name the program asks for that is not there as written
// (a rate file delivered as "Dkkurs.krs" and opened as "dkkurs.krs", a
// journal name typed key by key) is looked up here instead of in a fresh
// pass through the folder, so a folder of hundreds of thousands of files
// costs one pass, not one per name. The listing holds while the folder is
// unchanged (its identity and change times), and follows the program's own
// changes; any other change makes the next look list the folder anew.
// A folder changed in the last two seconds may change again without its
// times moving on (they are kept to a clock tick, on some file systems to
// seconds): a listing of it serves one look only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace valkalk {

class FolderListing {
public:
    // The entry of folder whose name equals name when letter case is
    // ignored: an exact match, else the first such entry in byte order;
    // nothing when there is none (or the folder cannot be listed).
    std::optional<std::string> find(const std::filesystem::path& folder, std::string_view name);

    // The entry of folder that name leads to as written, in the case it is
    // stored in; nothing when the name as written leads nowhere. One look,
    // no listing: where the file system ignores case (Windows), a name
    // asked in another case is found here.
    static std::optional<std::string> entryAsWritten(const std::filesystem::path& folder, std::string_view name);

    // Whether the listing still tells what the folder holds; taken before
    // the program changes the folder itself.
    bool current(const std::filesystem::path& folder) const;
    // The program has just added name to the folder, which the listing
    // showed as it was until then: the listing takes it in and holds on.
    void added(const std::filesystem::path& folder, std::string_view name);

private:
    struct Stamp {
        std::uint64_t device = 0, inode = 0;
        std::int64_t modified = 0, changed = 0; // in nanoseconds
        bool operator==(const Stamp&) const = default;
    };
    // The platform's: the folder's stamp, its names (each appended to
    // names_ and ended by a NUL, "." and ".." left out), and the time of
    // the clock the stamps keep, in nanoseconds.
    static std::optional<Stamp> stampOf(const std::filesystem::path& folder);
    bool readNames(const std::filesystem::path& folder);
    static std::int64_t nowNs();
    void list(const std::filesystem::path& folder);
    void insert(std::uint32_t entry);

    std::optional<Stamp> stamp_; // of the folder when listed; none: not listed
    bool racy_ = false;          // listed too soon after a change to be trusted again
    std::string names_;          // every name, each ended by a NUL
    std::vector<std::uint32_t> starts_;
    std::vector<std::uint32_t> slots_; // open addressing by the lower-case name: entry + 1, 0 free
};

} // namespace valkalk
