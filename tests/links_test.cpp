// SPDX-License-Identifier: GPL-3.0-or-later
// A symbolic link leads the program's reads and writes only where it is
// the user's own (or root's): another user's link, met as the name itself,
// further along a chain, or as a folder on the way, is refused by name and
// the file it points at stays as it was. Root plays the user here, and
// gives the other user's links to nobody; elsewhere these are skipped.
#include "common/file_beside.h"
#include "common/file_io.h"
#include "support/fakes.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

using namespace valkalk;
using valkalk::test::TempDir;
namespace fs = std::filesystem;
using Status = File::Status;

#ifndef _WIN32
namespace {

constexpr uid_t colleague = 65534;

// A link made by the colleague.
void plant(const fs::path& to, const fs::path& link)
{
    fs::create_symlink(to, link);
    ASSERT_EQ(::lchown(link.c_str(), colleague, colleague), 0) << link;
}

} // namespace
#endif

TEST(Links, AnotherUsersLinkIsRefusedWhereverItStandsAndNamed)
{
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need a privilege on Windows, another user's one more";
#else
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
    // clang-format off
    const struct {
        const char* name; // what the program opens
        const char* refused;
        const char* how;
    } rows[] = {
        {"tredje.dad", "tredje.dad", "the name itself"},
        {"kjede.dad", "tredje.dad", "at the end of the user's own link"},
        {"gjennom.dad", "delt", "a folder on the way"},
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        TempDir work, home;
        home.write("notater.txt", "privat");
        fs::create_directory(home.path() / "mappe");
        plant(home.path() / "notater.txt", work.path() / "tredje.dad");
        fs::create_symlink("tredje.dad", work.path() / "kjede.dad");
        plant(home.path() / "mappe", work.path() / "delt");
        fs::create_symlink("delt/notater.txt", work.path() / "gjennom.dad");
        home.write("mappe/notater.txt", "privat");
        const std::string told = std::string(row.refused) + " er en lenke som tilhører en annen bruker, og brukes ikke.";
        const auto before = home.files();

        const Folder folder(work.path());
        for (File::Access access : {File::Access::Read, File::Access::ReadWrite}) {
            File f = File::open(folder, row.name, access, true);
            EXPECT_EQ(f.status(), Status::ForeignLink);
            EXPECT_EQ(fileProblem(f.status()), told);
        }
        EXPECT_FALSE(File::openOrCreate(folder, row.name).isOpen());
        EXPECT_FALSE(fileIdOf(folder, row.name).has_value());
        const ReplaceResult r = replaceFiles(folder, {{"forste.dad", "ny"}, {row.name, "ny"}});
        ASSERT_EQ(r.failed.size(), 1u);
        EXPECT_EQ(r.failed[0], (std::pair<size_t, Status> {1, Status::ForeignLink}));
        EXPECT_EQ(r.refusedLinks, (std::vector<std::pair<size_t, std::string>> {{1, row.refused}}));
        EXPECT_FALSE(work.exists("forste.dad")) << "all together or none";

        FileBeside beside(work.path() / row.name);
        EXPECT_FALSE(beside.make());
        EXPECT_EQ(beside.refusedLink(), (work.path() / row.refused).string());

        EXPECT_EQ(home.files(), before) << "nothing outside the folder changed";
        EXPECT_EQ(home.read("mappe/notater.txt"), "privat");
        EXPECT_EQ(home.names(), (std::vector<std::string> {"mappe", "notater.txt"}));
        EXPECT_EQ(work.names(), (std::vector<std::string> {"delt", "gjennom.dad", "kjede.dad", "tredje.dad"}));
    }
#endif
}

TEST(Links, TheUsersOwnLinksAreFollowedToTheFileAtTheirEnd)
{
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need a privilege on Windows";
#else
    TempDir work, home;
    home.write("notater.dad", "12345678901234567890");
    fs::create_symlink(home.path() / "notater.dad", work.path() / "fjerde.dad");
    fs::create_symlink("fjerde.dad", work.path() / "kjede.dad");
    fs::create_symlink(home.path() / "ny.dad", work.path() / "ny.dad"); // a file still to come
    const Folder folder(work.path());

    File f = File::open(folder, "kjede.dad", File::Access::ReadWrite, true);
    ASSERT_TRUE(f.isOpen()) << fileProblem(f.status());
    EXPECT_TRUE(f.hasOtherNames());
    EXPECT_EQ(f.size(), 20);
    EXPECT_EQ(fileIdOf(folder, "fjerde.dad"), f.id());
    EXPECT_TRUE(File::open(folder, "ny.dad", File::Access::ReadWrite, true).isOpen());
    EXPECT_TRUE(home.exists("ny.dad"));

    EXPECT_EQ(replaceFile(folder, "kjede.dad", "ny"), Status::Ok);
    EXPECT_EQ(home.read("notater.dad"), "ny");
    EXPECT_TRUE(fs::is_symlink(work.path() / "kjede.dad") && fs::is_symlink(work.path() / "fjerde.dad"));
#endif
}

// A folder reached through another user's link is refused as well: the
// link is named by its path, as it lies outside the working folder.
TEST(Links, AWorkingFolderBehindAnotherUsersLinkIsRefused)
{
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need a privilege on Windows, another user's one more";
#else
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
    TempDir outer, home;
    plant(home.path(), outer.path() / "arbeid");
    const Folder folder(outer.path() / "arbeid");
    EXPECT_EQ(File::open(folder, "forste.dad", File::Access::ReadWrite, true).status(), Status::ForeignLink);
    EXPECT_EQ(fileProblem(Status::ForeignLink),
              (outer.path() / "arbeid").string() + " er en lenke som tilhører en annen bruker, og brukes ikke.");
    EXPECT_EQ(replaceFile(folder, "Fkonf.dat", "1\r\n"), Status::ForeignLink);
    EXPECT_TRUE(home.names().empty());
#endif
}
