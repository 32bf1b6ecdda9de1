// SPDX-License-Identifier: GPL-3.0-or-later
// The one lock on the journal itself: writers through two names of one
// file exclude each other, a reader's lock over the lock byte keeps a
// write out (and says so) without changing a byte, names planted beside
// the journal change nothing, and a write cut short by the file-size
// limit is cut back before another writer gets the file.
#include "common/process.h"
#include "support/child.h"
#include "support/scenario.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace valkalk;
using namespace valkalk::test;
namespace fs = std::filesystem;

namespace {

// A read lock over the whole journal from a descriptor of its own, as a
// reader may take it; let go when this ends.
class ReadLock {
public:
#ifdef _WIN32
    // Shared, over every byte: the program's lock byte among them.
    explicit ReadLock(const fs::path& file)
        : h_(::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
    {
        OVERLAPPED from {};
        if (h_ != INVALID_HANDLE_VALUE && !::LockFileEx(h_, LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &from)) release();
    }
    ~ReadLock() { release(); }
    bool holds() const { return h_ != INVALID_HANDLE_VALUE; }
    void release()
    {
        if (h_ != INVALID_HANDLE_VALUE) ::CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE h_ = INVALID_HANDLE_VALUE;
#else
    explicit ReadLock(const fs::path& file) : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC))
    {
        struct flock lock {};
        lock.l_type = F_RDLCK;
        lock.l_whence = SEEK_SET;
        if (fd_ >= 0 && ::fcntl(fd_, F_OFD_SETLK, &lock) != 0) release();
    }
    ~ReadLock() { release(); }
    bool holds() const { return fd_ >= 0; }
    void release()
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
#endif
};

// The actions that post entry (a whole number) and press +.
std::string postingOf(int entry)
{
    std::string keys;
    for (const char d : std::to_string(entry)) keys += std::string(1, d) + " ";
    return keys + "+";
}

std::string recordOf(int entry)
{
    char text[24];
    std::snprintf(text, sizeof text, "+%06d.00", entry);
    return rec(text);
}

// One window on folder posting entries first, first + 1, ... : each lands
// where the counter then says, and no box comes.
std::string postInTurn(Harness& h, const fs::path& folder, int first, int count, const std::function<void()>& ready)
{
    h.w = makeWindowModel(folder, h.boxes, h.clock);
    startUp(*h.w);
    h.w->form.setShown(true);
    ready();
    for (int entry = first; entry < first + count; ++entry) {
        h.run(postingOf(entry));
        const long long at = std::stoll(h.w->postingCounter->text);
        const std::string journal = TempDir::readFile(folder / "forste.dad");
        if (journal.substr(static_cast<size_t>(at - 1) * recordLength, recordLength) != recordOf(entry))
            return "the counter after " + std::to_string(entry) + " points at another record";
    }
    return h.boxes.shown.empty() ? "" : "a box: " + h.boxes.shown[0].text;
}

// What a journal written by several writers at once must hold: whole
// records only, each writer's entries in its order, and nothing but them
// and start-up stamps. Every entry of each writer is there once, but for a
// writer whose postings may have failed: of its entries, some may be left out.
void expectEveryEntryOnce(const std::string& journal, const std::vector<std::pair<int, int>>& writers, int mayFail = -1)
{
    ASSERT_EQ(journal.size() % recordLength, 0u);
    std::vector<int> next;
    for (const auto& w : writers) next.push_back(w.first);
    for (size_t at = 0; at < journal.size(); at += recordLength) {
        const std::string r = journal.substr(at, recordLength);
        if (r.rfind("  Kl: ", 0) == 0) continue;
        bool known = false;
        for (size_t i = 0; i < writers.size() && !known; ++i)
            for (int entry = next[i]; entry < writers[i].first + writers[i].second; ++entry) {
                if (r == recordOf(entry)) {
                    next[i] = entry + 1;
                    known = true;
                    break;
                }
                if (static_cast<int>(i) != mayFail) break;
            }
        ASSERT_TRUE(known) << "record " << at / recordLength + 1 << " is '" << r << "'";
    }
    for (size_t i = 0; i < writers.size(); ++i) {
        if (static_cast<int>(i) != mayFail) {
            EXPECT_EQ(next[i], writers[i].first + writers[i].second) << "writer " << i;
        }
    }
}

} // namespace

// Two windows on one journal through two names of it (a hard link in
// another folder, and a symbolic one), posting a few hundred records each
// at once: nothing is lost, every record is whole, and each window's
// counter points at its own record after each posting.
TEST(TwoWriters, ThroughTwoNamesOfOneJournalLoseNothing)
{
    SKIP_WITHOUT_FORK();
    constexpr int each = 300;
    for (const bool hardLink : {true, false}) {
        SCOPED_TRACE(hardLink ? "hard link" : "symbolic link");
        Harness a, b;
        a.dir.write("forste.dad", "");
        if (hardLink)
            fs::create_hard_link(a.dir.path() / "forste.dad", b.dir.path() / "forste.dad");
        else
            fs::create_symlink(a.dir.path() / "forste.dad", b.dir.path() / "forste.dad");
        const auto verdicts = inChildrenAtOnce({
            [&](const std::function<void()>& ready) { return postInTurn(a, a.dir.path(), 100000, each, ready); },
            [&](const std::function<void()>& ready) { return postInTurn(b, b.dir.path(), 200000, each, ready); },
        });
        for (const std::string& v : verdicts) EXPECT_EQ(v, "");
        const std::string journal = a.dir.read("forste.dad");
        EXPECT_EQ(journal.size(), (2 + 2 * each) * static_cast<size_t>(recordLength));
        expectEveryEntryOnce(journal, {{100000, each}, {200000, each}});
    }
}

// Another program holds a read lock over the journal: each press that
// writes is kept out after a wait, says so in the journal's name, and is
// undone whole: the journal, the tape, the rows and the keys as they were.
// Made again once the lock is let go, the same press gives what it gives
// where no lock ever was. One test a press, so that their waits run side
// by side.
struct KeptOut {
    const char* setUp;
    const char* press; // the press the lock keeps out, made again after
    const char* undone;
};

void PrintTo(const KeptOut& k, std::ostream* os) { *os << '"' << k.setUp << "\" then \"" << k.press << '"'; }

class HeldJournal : public ::testing::TestWithParam<KeptOut> {};

TEST_P(HeldJournal, APressKeptOutIsUndoneWholeAndLandsWhenMadeAgain)
{
    const KeptOut& c = GetParam();
    const char* const rows[] = {"T1", "T2", "T3", "T4", "Text1"};
    Harness h;
    h.start();
    h.run(c.setUp);
    const std::string before = h.dir.read("forste.dad");
    const std::vector<std::string> tape = h.tape();
    std::vector<std::string> shown;
    for (const char* r : rows) shown.push_back(h.text(r));
    const MachineKeys keys = h.w->machine.keys();
    {
        ReadLock reader(h.dir.path() / "forste.dad");
        ASSERT_TRUE(reader.holds());
        h.run(c.press);
        ASSERT_FALSE(h.boxes.shown.empty());
        EXPECT_EQ(h.boxes.shown.back().text, std::string("Journalen forste.dad er låst av et annet program. ") + c.undone);
        EXPECT_EQ(h.dir.read("forste.dad"), before);
        EXPECT_EQ(h.tape(), tape);
        for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(h.text(rows[i]), shown[i]) << rows[i];
        EXPECT_TRUE(h.w->machine.keys() == keys) << "the keys as they were";
    }
    h.run(c.press);

    Harness free;
    free.start();
    free.run(c.setUp);
    free.run(c.press);
    EXPECT_EQ(h.journal(), free.journal());
    EXPECT_EQ(h.tape(), free.tape());
    for (const char* r : rows) EXPECT_EQ(h.text(r), free.text(r)) << r;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(EveryWritingPress, HeldJournal, ::testing::Values(
    KeptOut {"5",       "+",                   "Posteringen er ikke ført inn."},
    KeptOut {"5 + 3",   "=",                   "Posteringen er ikke ført inn."},
    KeptOut {"5 + 3",   "key:control",         "Posteringen er ikke ført inn."},
    KeptOut {"5 + 3 =", "Ins",                 "Posteringen er ikke ført inn."},
    KeptOut {"2 0 0",   "%",                   "Posteringen er ikke ført inn."},
    KeptOut {"5 + 3",   "C",                   "Posteringen er ikke ført inn."},
    KeptOut {"5 +",     "Del",                 "Posteringen er ikke slettet."},
    KeptOut {"5 +",     "click:Command12",     "Posteringen er ikke ført inn."},
    KeptOut {"5 +",     "yes click:Command11", "Innholdet er ikke slettet."}));
// clang-format on

// The start-up's stamp, kept out, is passed over without a word.
TEST(HeldJournalAtStart, TheStampIsPassedOverInSilence)
{
    Harness h;
    h.dir.write("forste.dad", rec("Annet program 1"));
    ReadLock reader(h.dir.path() / "forste.dad");
    ASSERT_TRUE(reader.holds());
    h.start();
    EXPECT_TRUE(h.boxes.shown.empty());
    EXPECT_EQ(h.dir.read("forste.dad"), rec("Annet program 1"));
    reader.release();
    h.run("5 +");
    EXPECT_EQ(h.dir.read("forste.dad"), rec("Annet program 1") + recordOf(5));
}

// Names beside the journal are nobody's lock: whatever stands at the name
// an earlier version locked, or at any other, postings land at once. Only
// such a lock file of the user's own, a regular file, is taken away.
TEST(PlantedNames, BesideTheJournalChangeNothing)
{
#ifdef _WIN32
    GTEST_SKIP() << "the lock files an earlier version planted were POSIX's, as are FIFOs and another uid";
#else
    enum class Kind { OwnFile, OthersHeldFile, Link, Fifo, Folder };
    for (const Kind kind : {Kind::OwnFile, Kind::OthersHeldFile, Kind::Link, Kind::Fifo, Kind::Folder}) {
        SCOPED_TRACE(static_cast<int>(kind));
        Harness h;
        h.dir.write("forste.dad", rec("Annet program 1"));
        struct stat st {};
        ASSERT_EQ(::stat((h.dir.path() / "forste.dad").c_str(), &st), 0);
        const std::string name = ".valkalk-" + std::to_string(st.st_ino) + ".lock";
        const fs::path planted = h.dir.path() / name;
        int held = -1;
        switch (kind) {
        case Kind::OwnFile: h.dir.write(name, ""); break;
        case Kind::OthersHeldFile: {
            // Another user's, open to all and locked every way.
            h.dir.write(name, "");
            ::chmod(planted.c_str(), 0666);
            if (::geteuid() == 0 && ::chown(planted.c_str(), 65534, 65534) != 0) FAIL() << "chown";
            held = ::open(planted.c_str(), O_RDWR | O_CLOEXEC);
            struct flock lock {};
            lock.l_type = F_WRLCK;
            ASSERT_EQ(::fcntl(held, F_OFD_SETLK, &lock), 0);
            break;
        }
        case Kind::Link: fs::create_symlink(h.dir.path() / "forste.dad", planted); break;
        case Kind::Fifo: ASSERT_EQ(::mkfifo(planted.c_str(), 0666), 0); break;
        case Kind::Folder: fs::create_directory(planted); break;
        }
        h.start();
        h.run("5 + 7 +");
        EXPECT_EQ(h.dir.read("forste.dad"), rec("Annet program 1") + rec(h.stamp()) + recordOf(5) + recordOf(7));
        EXPECT_TRUE(h.boxes.shown.empty());
        std::error_code ec;
        // Not the user's own where he is not root: then it is his, and goes.
        const bool others = kind == Kind::OthersHeldFile && ::geteuid() == 0;
        EXPECT_EQ(fs::exists(fs::symlink_status(planted, ec)), kind != Kind::OwnFile && (kind != Kind::OthersHeldFile || others));
        if (held >= 0) ::close(held);
    }
#endif
}

// A write cut short by the file-size limit, while another writer appends
// beside it: the short write is cut back before the other gets the file,
// so the journal stays whole records and every one of the other's stays.
TEST(ShortWrite, IsCutBackBeforeAnotherWriterGetsTheFile)
{
#ifdef _WIN32
    GTEST_SKIP() << "a file-size limit (setrlimit) and fork are POSIX's";
#else
    constexpr int each = 200;
    Harness a, b;
    a.dir.write("forste.dad", "");
    fs::create_hard_link(a.dir.path() / "forste.dad", b.dir.path() / "forste.dad");
    // Reached half-way through, in the middle of a record.
    const rlimit limit {each * recordLength + 10, each * recordLength + 10};
    const auto verdicts = inChildrenAtOnce({
        [&](const std::function<void()>& ready) -> std::string {
            keepRunningAtFileSizeLimit(); // as the program does first thing
            a.w = makeWindowModel(a.dir.path(), a.boxes, a.clock);
            startUp(*a.w);
            a.w->form.setShown(true);
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ready();
            for (int entry = 100000; entry < 100000 + each; ++entry) a.run(postingOf(entry));
            for (const ShownBox& box : a.boxes.shown)
                if (box.text != "Kan ikke skrive til journalfilen forste.dad.\r\nDisken er full.\r\nPosteringen er ikke lagret.")
                    return "a box: " + box.text;
            return a.boxes.shown.empty() ? "the limit was never met" : "";
        },
        [&](const std::function<void()>& ready) { return postInTurn(b, b.dir.path(), 200000, each, ready); },
    });
    for (const std::string& v : verdicts) EXPECT_EQ(v, "");
    expectEveryEntryOnce(a.dir.read("forste.dad"), {{100000, each}, {200000, each}}, 0);
#endif
}
