// SPDX-License-Identifier: GPL-3.0-or-later
// The one-window claim lives in a place of the user's own, found from the
// user id: the session's runtime folder only as the system made it, else a
// private folder in /tmp. Nothing another user made is ever taken for it,
// and the working folder is never locked.
#include "common/folder_claim.h"
#include "support/fakes.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#ifndef _WIN32
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace valkalk;
using valkalk::test::TempDir;
namespace fs = std::filesystem;
using Claim = FolderClaim::Status;

#ifndef _WIN32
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
#endif

TEST(FolderClaim, ThePlaceIsTheUsersOwnOrNone)
{
#ifdef _WIN32
    GTEST_SKIP() << "the place by uid and mode is POSIX's; Windows' is the user's local application data";
#else
    enum Runtime { None, Own, Open, Others };
    enum Temp { Fresh, OwnWide, OthersTemp, Link, AFile };
    // clang-format off
    const struct {
        const char* why;
        Runtime runtime;
        Temp temp;
        const char* expect; // "runtime", "temp", or nullptr: none of the user's own
    } cases[] = {
        {"the session's runtime folder", Own, Fresh, "runtime"},
        {"no runtime folder: one in the temporary folder, made private", None, Fresh, "temp"},
        {"a runtime folder open to others is not taken", Open, Fresh, "temp"},
        {"our folder in the temporary folder made too wide is narrowed", None, OwnWide, "temp"},
        {"a runtime folder another user made", Others, Fresh, "temp"},
        {"a link where the folder should be", None, Link, nullptr},
        {"a file where the folder should be", None, AFile, nullptr},
        {"another user made the name first", None, OthersTemp, nullptr},
    };
    // clang-format on
    const uid_t me = ::geteuid();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        if ((c.runtime == Others || c.temp == OthersTemp) && !asAnotherUser()) continue;
        TempDir run, tmp;
        const fs::path runtime = run.path() / std::to_string(me), temp = tmp.path() / ("valkalk-" + std::to_string(me));
        if (c.runtime != None) {
            fs::create_directory(runtime);
            ::chmod(runtime.c_str(), c.runtime == Open ? 0755 : 0700);
            if (c.runtime == Others && ::chown(runtime.c_str(), nobody, nobody) != 0) FAIL() << "chown";
        }
        if (c.temp == OwnWide || c.temp == OthersTemp) {
            fs::create_directory(temp);
            ::chmod(temp.c_str(), c.temp == OwnWide ? 0777 : 0700);
            if (c.temp == OthersTemp && ::chown(temp.c_str(), nobody, nobody) != 0) FAIL() << "chown";
        }
        if (c.temp == Link) {
            fs::create_directory(tmp.path() / "elsewhere");
            ::chmod((tmp.path() / "elsewhere").c_str(), 0700);
            fs::create_directory_symlink(tmp.path() / "elsewhere", temp);
        }
        if (c.temp == AFile) TempDir::writeFile(temp, "");

        const FolderClaim::Place place = FolderClaim::userPlace(me, run.path(), tmp.path());
        EXPECT_EQ(place.own, c.expect != nullptr);
        if (c.expect) {
            EXPECT_EQ(place.path, std::string(c.expect) == "runtime" ? runtime : temp);
            EXPECT_EQ(modeOf(place.path), 0700u);
        } else {
            EXPECT_EQ(place.path, temp) << "the place the warning names";
        }
        if (c.temp == OthersTemp) {
            EXPECT_EQ(modeOf(temp), 0700u) << "left as the other user made it";
        }
    }
#endif
}

// Every start of the same user finds the same place: a start from the
// desktop, with HOME and a session, and one with neither.
TEST(FolderClaim, ThePlaceIsTheSameWhateverTheEnvironment)
{
#ifdef _WIN32
    GTEST_SKIP() << "HOME and XDG_RUNTIME_DIR are POSIX's; Windows asks the shell for the user's folder";
#else
    const FolderClaim::Place withAll = FolderClaim::userPlace();
    ASSERT_TRUE(withAll.own) << withAll.path;
    ScopedEnv r("XDG_RUNTIME_DIR", nullptr), x("XDG_CACHE_HOME", nullptr), h("HOME", nullptr), t("TMPDIR", "/var/tmp");
    EXPECT_EQ(FolderClaim::userPlace().path, withAll.path);

    TempDir work;
    FolderClaim first = FolderClaim::take(work.path());
    ASSERT_EQ(first.status(), Claim::Taken);
    ScopedEnv r2("XDG_RUNTIME_DIR", work.path().c_str()), h2("HOME", work.path().c_str());
    EXPECT_EQ(FolderClaim::take(work.path()).status(), Claim::HeldElsewhere);
#endif
}

TEST(FolderClaim, HeldInThePlaceNeverOnTheFolder)
{
#ifdef _WIN32
    GTEST_SKIP() << "flock on a folder is POSIX's";
#else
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
#endif
}
