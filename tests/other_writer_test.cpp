// SPDX-License-Identifier: GPL-3.0-or-later
// Another program writes the journal between two keys (a second window on
// the same file through a link appends records, or empties it): whichever
// way the window posts next, every record the other program wrote stays,
// and the window's own records follow them in the order they always have.
// Through the core and through the real window alike.
#include "forms/virtual_keys.h"
#include "support/scenario.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace {

// Another window on the journal holding its lock (the lock file beside it,
// as every window takes it) for longer than a posting does; let go when
// this ends.
class OtherWindowHolds {
public:
    OtherWindowHolds(const TempDir& dir, const std::string& journal)
    {
        struct stat st {};
        if (::stat((dir.path() / journal).c_str(), &st) != 0) return;
        const auto lock = dir.path() / (".valkalk-" + std::to_string(st.st_ino) + ".lock");
        fd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) release();
    }
    ~OtherWindowHolds() { release(); }
    bool holds() const { return fd_ >= 0; }
    void release()
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

} // namespace

// While another window holds the journal, the window's thread does not
// wait for it: the keys typed wait, in order, the lower notice line says
// so once, and as soon as the journal is free they are posted, the start's
// stamp first.
TEST(HeldJournal, KeysWaitInOrderAndNothingIsLost)
{
    TempDir dir;
    dir.write("forste.dad", rec("Annet program 1"));
    ScriptedBoxes boxes;
    FixedClock clock;
    FakeTimers timers;
    auto w = makeMainWindow(dir.path(), boxes, clock);
    OtherWindowHolds other(dir, "forste.dad");
    ASSERT_TRUE(other.holds());
    w->inputs.timers = &timers;
    startUp(*w);
    w->form.setShown(true);
    EXPECT_EQ(w->lowerNotice->text, keysWaitNotice);
    for (const int key : {vk::numpad0 + 5, vk::add, vk::numpad0 + 7, vk::add, vk::control}) {
        w->form.keyDown(key);
        w->form.keyUp(key);
    }
    w->form.click(*w->digitButtons[2]);
    EXPECT_EQ(dir.read("forste.dad"), rec("Annet program 1"));
    EXPECT_EQ(w->inputs.waiting(), 12u) << "the stamp, five keys pressed and let go, and a click";
    EXPECT_EQ(w->lowerNotice->text, keysWaitNotice);
    EXPECT_TRUE(boxes.shown.empty()) << "no box";

    timers.advance(3 * journalRetryMs);
    EXPECT_EQ(w->inputs.waiting(), 12u);
    other.release();
    timers.advance(journalRetryMs);
    EXPECT_EQ(w->inputs.waiting(), 0u);
    const std::string stamp = rec("  Kl:" + timeText(clock.time));
    EXPECT_EQ(dir.read("forste.dad"), rec("Annet program 1") + stamp + rec("+000005.00") + rec("+000007.00") + rec("+000000.00") +
                                          rec(std::string(20, '-')) + rec("= 12") + rec(std::string(20, '-')));
    EXPECT_EQ(w->entry->text, "2");
    EXPECT_EQ(w->lowerNotice->text, keysDoneNotice);
    EXPECT_TRUE(boxes.shown.empty());
}

// The window ends while the journal is still held: what could not be
// posted is said, not dropped in silence.
TEST(HeldJournal, WhatCannotBePostedAsTheWindowEndsIsSaid)
{
    Harness h;
    h.start();
    OtherWindowHolds other(h.dir, "forste.dad");
    ASSERT_TRUE(other.holds());
    h.run("5 + 7");
    EXPECT_EQ(h.w->inputs.waiting(), 3u);
    h.run("click:Command5"); // Avslutte
    ASSERT_EQ(h.boxes.shown.size(), 1u);
    EXPECT_EQ(h.boxes.shown[0].text,
              "Journalen forste.dad var i bruk i et annet vindu, så 3 tastetrykk og klikk ble ikke ført inn.");
    EXPECT_EQ(h.journal(), h.journalOf({}));
}
