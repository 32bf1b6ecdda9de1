// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/file_io.h"
#include "support/fakes.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

using namespace valkalk;
using valkalk::test::TempDir;
namespace fs = std::filesystem;

using Claim = FolderClaim::Status;

TEST(FolderClaim, OneHolderPerFolderWhateverPathLeadsThere)
{
    TempDir work, other;
    fs::create_directory(work.path() / "sub");
    fs::create_symlink(work.path(), other.path() / "link");

    FolderClaim first = FolderClaim::take(work.path());
    ASSERT_EQ(first.status(), Claim::Taken);
    EXPECT_FALSE(first.key().empty());

    const fs::path samePlace[] = {work.path(), other.path() / "link", work.path() / "sub" / "..",
                                  other.path() / "link" / "sub" / ".."};
    for (const fs::path& p : samePlace) {
        FolderClaim again = FolderClaim::take(p);
        EXPECT_EQ(again.status(), Claim::HeldElsewhere) << p;
        EXPECT_EQ(again.key(), first.key()) << p;
    }

    FolderClaim elsewhere = FolderClaim::take(work.path() / "sub");
    EXPECT_EQ(elsewhere.status(), Claim::Taken);
    EXPECT_NE(elsewhere.key(), first.key());

    // The folder holds what it held: the claim makes no file.
    EXPECT_EQ(std::distance(fs::directory_iterator(work.path()), fs::directory_iterator()), 1);

    first.release();
    EXPECT_EQ(FolderClaim::take(other.path() / "link").status(), Claim::Taken);
}

TEST(FolderClaim, AMovedClaimStaysHeldAndAMissingFolderHasNone)
{
    TempDir work;
    std::optional<FolderClaim> holder;
    {
        FolderClaim taken = FolderClaim::take(work.path());
        holder.emplace(std::move(taken));
    } // the moved-from claim is gone; the folder must stay held
    EXPECT_EQ(FolderClaim::take(work.path()).status(), Claim::HeldElsewhere);

    FolderClaim none = FolderClaim::take(work.path() / "gone");
    EXPECT_EQ(none.status(), Claim::Unavailable);
    EXPECT_TRUE(none.key().empty());
}
