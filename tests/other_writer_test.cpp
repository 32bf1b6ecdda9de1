// SPDX-License-Identifier: GPL-3.0-or-later
// Another program writes the journal between two keys (a second window on
// the same file through a link appends records, or empties it): whichever
// way the window posts next, every record the other program wrote stays,
// and the window's own records follow them in the order they always have.
// Through the core and through the real window alike.
#include "support/scenario.h"

#include <gtest/gtest.h>

using namespace valkalk;
using namespace valkalk::test;

namespace {

using Records = std::vector<std::string>;

struct Path {
    const char* what;
    const char* before; // the window's keys and clicks up to the other program's write
    const char* after;  // and after it
};

// clang-format off
const Path paths[] = {
    {"an operator", "5 +", "7 +"},
    {"=", "5 + 7", "="},
    {"% on an entry", "2 0 0 + 5", "% ="},
    {"% on a sum taken back in, closed by =", "1 + 2 key:control key:insert", "key:back 5 key:control"},
    {"= after Ins", "1 + 2 = Ins", "3 ="},
    {"Ins", "1 + 2 =", "Ins"},
    {"C", "5 + 7", "C"},
    {"Cls", "5 + 7", "Cls"},
    {"Dt/kl.", "5 +", "click:Command12"},
};
// clang-format on

Records slice(const Records& r, size_t from) { return Records(r.begin() + static_cast<long>(std::min(from, r.size())), r.end()); }

} // namespace

TEST(Scenario, AnotherWritersRecordsStayOnEveryPostingPath)
{
    for (const Path& p : paths)
        for (const bool append : {true, false}) {
            SCOPED_TRACE(std::string(p.what) + (append ? ", three records appended" : ", the journal emptied"));
            // What the window writes when nobody else writes.
            auto alone = makeHarness();
            alone->start();
            alone->run(p.before);
            const size_t before = alone->journal().size();
            alone->run(p.after);
            const Records own = alone->journal();

            auto backend = makeHarness();
            Harness& h = *backend;
            h.start();
            h.run(p.before);
            ASSERT_EQ(h.journal(), Records(own.begin(), own.begin() + static_cast<long>(before)));
            h.run(append ? "writer:+3" : "writer:=0");
            h.run(p.after);
            Records expected;
            if (append) {
                expected.assign(own.begin(), own.begin() + static_cast<long>(before));
                for (int i = 1; i <= 3; ++i) expected.push_back(Harness::otherRecord(i));
            }
            const Records after = slice(own, before);
            expected.insert(expected.end(), after.begin(), after.end());
            EXPECT_EQ(h.journal(), expected);
            EXPECT_TRUE(h.boxes.unexpected.empty());
        }
}

// Del takes back the window's own posting only: once another program has
// written the journal, it blanks nothing and says why.
TEST(Scenario, DelBlanksOnlyItsOwnPosting)
{
    for (const char* writer : {"writer:+3", "writer:=0 writer:+8"}) {
        SCOPED_TRACE(writer);
        auto backend = makeHarness();
        Harness& h = *backend;
        h.start();
        h.run(std::string("5 + ") + writer);
        const Records written = h.journal();
        h.run("key:del");
        EXPECT_EQ(h.journal(), written);
        ASSERT_EQ(h.boxes.shown.size(), 1u);
        EXPECT_EQ(h.boxes.shown[0].text, "Journalfilen forste.dad er endret etter posteringen.\r\nPosteringen er ikke slettet.");
        EXPECT_EQ(h.tape().back(), "+000005.00") << "the posting stays on the tape too";
    }
}
