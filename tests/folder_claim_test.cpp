// SPDX-License-Identifier: GPL-3.0-or-later
// The one-window claim lives in a place of the user's own: the session's
// runtime folder only as the session made it, else a private folder in the
// user's cache. Nothing another user made is ever taken for it, and the
// working folder is never locked.
#include "common/folder_claim.h"
#include "support/fakes.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace valkalk;
using valkalk::test::TempDir;
namespace fs = std::filesystem;
using Claim = FolderClaim::Status;

namespace {

// Sets an environment variable for the life of the object (unset when
// value is null), and puts back what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

mode_t modeOf(const fs::path& p)
{
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Root can play another local user (nobody); elsewhere those cases are
// skipped, except in CI, which runs as root.
bool asAnotherUser()
{
    if (::geteuid() == 0) return true;
    const char* ci = std::getenv("CI");
    EXPECT_FALSE(ci && std::string(ci) == "true") << "CI runs these as root";
    return false;
}

constexpr uid_t nobody = 65534;

} // namespace

TEST(FolderClaim, ThePlacesAreTheUsersOwnOrNone)
{
    enum Runtime { Unset, Own, Open, Others, Relative };
    enum Cache { Fresh, OwnWide, OthersCache, Link, FromHome };
    // clang-format off
    const struct {
        const char* why;
        Runtime runtime;
        Cache cache;
        std::vector<const char*> expect; // of "runtime", "cache", "home", in order
    } cases[] = {
        {"the session's runtime folder, and the cache", Own, Fresh, {"runtime", "cache"}},
        {"no runtime folder: the cache, made private", Unset, Fresh, {"cache"}},
        {"a runtime folder open to others", Open, Fresh, {"cache"}},
        {"a relative runtime folder", Relative, Fresh, {"cache"}},
        {"our cache folder made too wide is narrowed", Unset, OwnWide, {"cache"}},
        {"a link where the cache folder should be", Own, Link, {"runtime"}},
        {"no XDG_CACHE_HOME: ~/.cache", Unset, FromHome, {"home"}},
        {"a runtime folder another user made first", Others, Fresh, {"cache"}},
        {"a cache folder another user made first", Unset, OthersCache, {}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        if ((c.runtime == Others || c.cache == OthersCache) && !asAnotherUser()) continue;
        TempDir d;
        const fs::path runtime = d.path() / "runtime", cache = d.path() / "cache", home = d.path() / "home";
        fs::create_directory(runtime);
        fs::create_directory(home);
        ::chmod(runtime.c_str(), c.runtime == Open ? 0755 : 0700);
        if (c.runtime == Others && ::chown(runtime.c_str(), nobody, nobody) != 0) FAIL() << "chown";
        if (c.cache == OwnWide || c.cache == OthersCache) {
            fs::create_directories(cache / "valkalk");
            ::chmod((cache / "valkalk").c_str(), 0755);
            if (c.cache == OthersCache && ::chown((cache / "valkalk").c_str(), nobody, nobody) != 0) FAIL() << "chown";
        }
        if (c.cache == Link) {
            fs::create_directory(cache);
            fs::create_directory(d.path() / "elsewhere");
            ::chmod((d.path() / "elsewhere").c_str(), 0700);
            fs::create_directory_symlink(d.path() / "elsewhere", cache / "valkalk");
        }
        const std::string runtimeText = c.runtime == Relative ? "runtime" : runtime.string();
        ScopedEnv r("XDG_RUNTIME_DIR", c.runtime == Unset ? nullptr : runtimeText.c_str());
        ScopedEnv x("XDG_CACHE_HOME", c.cache == FromHome ? nullptr : cache.c_str());
        ScopedEnv h("HOME", home.c_str());

        const std::vector<fs::path> places = FolderClaim::userPlaces();
        std::vector<fs::path> wanted;
        for (const std::string e : c.expect)
            wanted.push_back(e == "runtime" ? runtime : e == "cache" ? cache / "valkalk" : home / ".cache" / "valkalk");
        EXPECT_EQ(places, wanted);
        for (const fs::path& p : places) EXPECT_EQ(modeOf(p), 0700u) << p;
        if (c.cache == OthersCache) {
            EXPECT_EQ(modeOf(cache / "valkalk"), 0755u) << "left as the other user made it";
        }
    }
}

TEST(FolderClaim, HeldInThePlaceNeverOnTheFolder)
{
    TempDir work, place;
    FolderClaim first = FolderClaim::take(work.path(), {place.path()});
    ASSERT_EQ(first.status(), Claim::Taken);
    EXPECT_EQ(first.rendezvous(), place.path() / ("valkalk-" + first.key()));
    EXPECT_EQ(place.names(), std::vector<std::string> {"valkalk-" + first.key() + ".lock"});
    EXPECT_TRUE(work.names().empty()) << "the working folder gets no file";

    // Anyone's lock on the folder itself stands in no one's way.
    const int fd = ::open(work.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(FolderClaim::take(work.path(), {place.path()}).status(), Claim::HeldElsewhere);
    first.release();
    EXPECT_TRUE(place.names().empty()) << "the holder takes its lock file away";
    FolderClaim again = FolderClaim::take(work.path(), {place.path()});
    EXPECT_EQ(again.status(), Claim::Taken);
    ::close(fd);

    // A claim needs a place: without one the program runs unclaimed.
    EXPECT_EQ(FolderClaim::take(work.path(), {}).status(), Claim::Unavailable);
}

// A start in the desktop session knows the runtime folder and the cache; one
// from a shell without a session knows the cache alone. Either way round,
// the second finds the folder held, and gives back what it took.
TEST(FolderClaim, StartsWithAndWithoutASessionMeetInTheCache)
{
    TempDir work, runtime, cache;
    const std::vector<fs::path> session {runtime.path(), cache.path()}, shell {cache.path()};
    for (const auto& [first, second] : {std::pair {session, shell}, std::pair {shell, session}}) {
        FolderClaim holder = FolderClaim::take(work.path(), first);
        ASSERT_EQ(holder.status(), Claim::Taken);
        EXPECT_EQ(holder.rendezvous().parent_path(), first.front());
        const std::size_t runtimeFiles = runtime.names().size();
        EXPECT_EQ(FolderClaim::take(work.path(), second).status(), Claim::HeldElsewhere);
        EXPECT_EQ(runtime.names().size(), runtimeFiles);
        holder.release();
        EXPECT_TRUE(runtime.names().empty() && cache.names().empty());
    }
}
