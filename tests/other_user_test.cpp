// SPDX-License-Identifier: GPL-3.0-or-later
// Another local user against the real program: it locks the owner's
// working folder, makes the runtime folder the owner's shell would fall
// back to, and answers "ok" on every socket name a start might ask. The
// owner's start still opens its window, and a second start finds that
// window in the owner's own place. The launcher's folder keeps the other
// user out of the journals; one who may only read a journal can delay a
// posting but change nothing; and two users who share a journal lose no
// record. Root plays the other user (nobody), and the owners where they
// must be ordinary users too; elsewhere the tests are skipped, and under
// CI=true they fail.
#include "common/folder_claim.h"
#include "support/child.h"
#include "support/fakes.h"
#include "support/test_paths.h"
#include "window/window_model.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <gtest/gtest.h>
#include <map>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace valkalk;
using valkalk::test::buildPath;
using valkalk::test::sourcePath;
using valkalk::test::TempDir;
namespace fs = std::filesystem;

namespace {

constexpr uid_t nobody = 65534;

bool rootOrSkip()
{
    if (::geteuid() == 0) return true;
    const char* ci = std::getenv("CI");
    EXPECT_FALSE(ci && std::string(ci) == "true") << "CI runs these as root, to play a second user";
    return false;
}

// Starts program in folder with exactly env; returns its process id.
pid_t start(const std::vector<std::string>& argv, const fs::path& folder, const std::vector<std::string>& env)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(folder.c_str()) != 0) _exit(126);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        std::vector<char*> a, e;
        for (const std::string& s : argv) a.push_back(const_cast<char*>(s.c_str()));
        for (const std::string& s : env) e.push_back(const_cast<char*>(s.c_str()));
        a.push_back(nullptr);
        e.push_back(nullptr);
        ::execve(a[0], a.data(), e.data());
        _exit(127);
    }
    return pid;
}

// The exit status once the process ends within ms, or -1 if it runs on.
int waitFor(pid_t pid, int ms)
{
    for (int waited = 0; waited <= ms; waited += 20) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

void stop(pid_t pid)
{
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

int listenAt(const fs::path& path)
{
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    if (::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(s, 8) != 0) _exit(3);
    return s;
}

// The other user, in a process of its own until killed: holds a lock on
// folder, owns runtime, and answers "ok" at each socket, telling told of
// every caller.
pid_t playTheOtherUser(const fs::path& folder, const fs::path& runtime, const std::vector<fs::path>& sockets, int told)
{
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) _exit(2);
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) _exit(4);
        if (::mkdir(runtime.c_str(), 0700) != 0) _exit(5);
        std::vector<int> listeners;
        for (const fs::path& p : sockets) listeners.push_back(listenAt(p));
        if (::write(ready[1], "r", 1) != 1) _exit(6);
        for (;;) {
            fd_set set;
            FD_ZERO(&set);
            for (int l : listeners) FD_SET(l, &set);
            if (::select(FD_SETSIZE, &set, nullptr, nullptr, nullptr) <= 0) continue;
            for (int l : listeners) {
                if (!FD_ISSET(l, &set)) continue;
                const int c = ::accept(l, nullptr, nullptr);
                if (c < 0) continue;
                if (::write(told, "c", 1) != 1 || ::write(c, "ok\n", 3) != 3) {}
                ::close(c);
            }
        }
    }
    ::close(ready[1]);
    char r = 0;
    const bool up = ::read(ready[0], &r, 1) == 1;
    ::close(ready[0]);
    if (!up) {
        ::waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

std::string journal(const fs::path& folder) { return TempDir::readFile(folder / "forste.dad"); }

bool stamped(const fs::path& folder)
{
    const std::string j = journal(folder);
    return j.size() == 20 && j.rfind("  Kl: ", 0) == 0;
}

} // namespace

TEST(AnotherUser, CannotKeepTheOwnerOutNorAnswerForHisWindow)
{
    if (!rootOrSkip()) GTEST_SKIP() << "needs root to play a second local user";
    TempDir sandbox;
    // A folder others may read, as a data folder under a default home is.
    ::chmod(sandbox.path().c_str(), 0755);
    const fs::path work = sandbox.path() / "arbeid", tmp = sandbox.path() / "tmp", home = sandbox.path() / "hjem";
    fs::create_directory(work);
    fs::create_directory(tmp);
    fs::create_directory(home);
    ::chmod(work.c_str(), 0755);
    ::chmod(tmp.c_str(), 01777); // a /tmp of the test's own
    ::chmod(home.c_str(), 0700);

    std::string key;
    {
        TempDir place;
        key = FolderClaim::take(work, {place.path()}).key();
    }
    // The runtime folder a shell without a session was once given, and
    // every name a start could once have fallen back to.
    const fs::path runtime = tmp / "runtime-root";
    int calls[2];
    ASSERT_EQ(::pipe2(calls, O_NONBLOCK | O_CLOEXEC), 0);
    const pid_t other = playTheOtherUser(work, runtime, {tmp / ("valkalk-" + key), runtime / ("valkalk-" + key)}, calls[1]);
    ASSERT_GT(other, 0) << "the other user could not set up";

    const std::vector<std::string> env {
        "QT_QPA_PLATFORM=offscreen", "TMPDIR=" + tmp.string(), "XDG_RUNTIME_DIR=" + runtime.string(),
        "HOME=" + home.string(),     "PATH=/usr/bin:/bin",     "ASAN_OPTIONS=detect_leaks=0",
    };
    const pid_t first = start({buildPath("valkalk").string()}, work, env);
    for (int i = 0; i < 200 && !stamped(work); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(stamped(work)) << "the owner's start wrote no time stamp: " << journal(work).size() << " bytes";

    // A second start finds the first in the owner's own place; by the time
    // it has ended quietly, a first that was going to end has ended.
    const std::string before = journal(work);
    const pid_t second = start({buildPath("valkalk").string()}, work, env);
    EXPECT_EQ(waitFor(second, 10000), 0) << "a second start did not end quietly";
    EXPECT_EQ(waitFor(first, 0), -1) << "the owner's start ended instead of opening its window";
    EXPECT_EQ(journal(work), before);
    EXPECT_TRUE(fs::exists(FolderClaim::userPlace().path / ("valkalk-" + key))) << "listening in the owner's own place";

    stop(first);
    stop(other);
    char c;
    EXPECT_EQ(::read(calls[0], &c, 1), -1) << "the owner's starts asked the other user's socket";
    ::close(calls[0]);
    ::close(calls[1]);
}

TEST(AnotherUser, CannotReadTheJournalsInTheLaunchersFolder)
{
    if (!rootOrSkip()) GTEST_SKIP() << "needs root to play a second local user";
    TempDir sandbox;
    ::chmod(sandbox.path().c_str(), 0755);
    const fs::path made = sandbox.path() / "share" / "valkalk", chosen = sandbox.path() / "valgt";
    fs::create_directory(chosen);
    ::chmod(chosen.c_str(), 0755);
    for (const fs::path& data : {made, chosen}) {
        const pid_t launcher = start({sourcePath("data/valkalk-start").string()}, sandbox.path(),
                                     {"VALKALK_DATA=" + data.string(), "VALKALK_SEED=" + sourcePath("dist").string(),
                                      "VALKALK_PROGRAM=/bin/true", "PATH=/usr/bin:/bin", "HOME=" + sandbox.path().string()});
        ASSERT_EQ(waitFor(launcher, 10000), 0) << data;
        ASSERT_TRUE(fs::exists(data / "Nkrkurs.krs")) << "seeded";
    }
    struct stat st {};
    ASSERT_EQ(::stat(made.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u) << "a folder the launcher makes is private";
    ASSERT_EQ(::stat(chosen.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u) << "one the user made stays as made";

    const std::string verdict = valkalk::test::inChild(
        [&]() -> std::string {
            if (::access(made.c_str(), R_OK | X_OK) == 0) return "the other user can enter the folder";
            if (::open((made / "Nkrkurs.krs").c_str(), O_RDONLY) >= 0) return "the other user can read a rate file";
            return "";
        },
        true);
    EXPECT_EQ(verdict, "");
}

namespace {

// A window's click on each digit of entry, then on "+".
void post(WindowModel& w, int entry)
{
    for (const char d : std::to_string(entry)) w.form.click(*w.digitButtons[static_cast<size_t>(d - '0')]);
    w.form.click(*w.operatorButtons[0]);
}

std::string recordOf(int entry)
{
    char text[24];
    std::snprintf(text, sizeof text, "+%06d.00", entry);
    return valkalk::test::rec(text);
}

// Becomes uid of group gid, in the groups given besides.
bool become(uid_t uid, gid_t gid, const std::vector<gid_t>& groups)
{
    return ::setgroups(groups.size(), groups.data()) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0;
}

// A POSIX access ACL, as the kernel takes it (what setfacl writes): the
// owner's, user's, group's, mask's and others' permissions.
bool grantUser(const fs::path& p, uid_t user, unsigned ownerPerm, unsigned userPerm, unsigned otherPerm)
{
    struct Entry {
        std::uint16_t tag, perm;
        std::uint32_t id;
    };
    constexpr std::uint32_t undefined = 0xffffffff;
    struct {
        std::uint32_t version = 2;
        Entry e[5];
    } acl {2,
           {{0x01, static_cast<std::uint16_t>(ownerPerm), undefined},
            {0x02, static_cast<std::uint16_t>(userPerm), user},
            {0x04, static_cast<std::uint16_t>(otherPerm), undefined},
            {0x10, static_cast<std::uint16_t>(userPerm), undefined},
            {0x20, static_cast<std::uint16_t>(otherPerm), undefined}}};
    return ::setxattr(p.c_str(), "system.posix_acl_access", &acl, sizeof acl, 0) == 0;
}

} // namespace

// The owner, an ordinary user of the test's own, posts into a journal in a
// folder others may enter; the other user, who may only read it, holds a
// read lock over the whole of it (and a flock, which holds up nothing).
// The posting is kept out after a wait: the owner is told in the journal's
// name and nothing changes. Once the other lets go, the same press posts it.
TEST(AnotherUser, WhoMayOnlyReadTheJournalCanDelayAPostingButChangeNothing)
{
    if (!rootOrSkip()) GTEST_SKIP() << "needs root to play two local users";
    constexpr uid_t owner = 60111;
    TempDir sandbox;
    ::chmod(sandbox.path().c_str(), 0755);
    const fs::path work = sandbox.path() / "arbeid";
    fs::create_directory(work);
    ASSERT_EQ(::chown(work.c_str(), owner, owner), 0);
    ::chmod(work.c_str(), 0755);
    int started[2], locked[2], letGo[2];
    ASSERT_EQ(::pipe(started), 0);
    ASSERT_EQ(::pipe(locked), 0);
    ASSERT_EQ(::pipe(letGo), 0);

    // The other user: once the owner's window is up, his locks; then let
    // go when told.
    const pid_t other = ::fork();
    if (other == 0) {
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) _exit(2);
        char c;
        if (::read(started[0], &c, 1) != 1) _exit(3);
        char held = 0;
        const int fd = ::open((work / "forste.dad").c_str(), O_RDONLY);
        if (fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) == 0) ++held;
        const int ofd = ::open((work / "forste.dad").c_str(), O_RDONLY);
        struct flock lock {};
        lock.l_type = F_RDLCK;
        lock.l_whence = SEEK_SET;
        if (ofd >= 0 && ::fcntl(ofd, F_OFD_SETLK, &lock) == 0) ++held;
        if (::write(locked[1], &held, 1) != 1) _exit(4);
        if (::read(letGo[0], &c, 1) != 1) _exit(5);
        ::close(ofd);
        if (::write(locked[1], "l", 1) != 1) _exit(4);
        for (;;) ::pause();
    }

    const std::string verdict = valkalk::test::inChild(
        [&]() -> std::string {
            if (::setgid(owner) != 0 || ::setuid(owner) != 0) return "cannot become the owner";
            ::umask(022);
            valkalk::test::ScriptedBoxes boxes;
            valkalk::test::FixedClock clock;
            auto w = makeWindowModel(work, boxes, clock);
            startUp(*w);
            w->form.setShown(true);
            if (::write(started[1], "s", 1) != 1) return "no word to the other user";
            char held = 0;
            if (::read(locked[0], &held, 1) != 1) return "the other user said nothing";
            if (held != 2) return "the other user held " + std::to_string(held) + " of his two locks";
            const std::string before = journal(work);
            post(*w, 5);
            CHECK_IN_CHILD(boxes.shown.size() == 1);
            CHECK_IN_CHILD(boxes.shown[0].text ==
                           "Journalen forste.dad er låst av et annet program. Posteringen er ikke ført inn.");
            CHECK_IN_CHILD(journal(work) == before);
            if (::write(letGo[1], "g", 1) != 1 || ::read(locked[0], &held, 1) != 1) return "the other user did not let go";
            w->form.click(*w->operatorButtons[0]);
            CHECK_IN_CHILD(journal(work) == before + recordOf(5));
            CHECK_IN_CHILD(boxes.shown.size() == 1);
            return "";
        },
        false, 30);
    stop(other);
    EXPECT_EQ(verdict, "");
}

// Two ordinary users post a few hundred records each, at once, into one
// journal they share: by their group, in a folder with setgid and in one
// without, and by an ACL that names the second user. Nothing is lost,
// every record is whole, and each window's counter points at its own
// record after each of its postings.
TEST(TwoUsers, SharingAJournalLoseNothing)
{
    if (!rootOrSkip()) GTEST_SKIP() << "needs root to play two local users";
    constexpr uid_t first = 60111, second = 60112;
    constexpr gid_t shared = 60200;
    constexpr int each = 200;
    enum class Share { Group, GroupSetgid, Acl };
    for (const Share share : {Share::Group, Share::GroupSetgid, Share::Acl}) {
        SCOPED_TRACE(static_cast<int>(share));
        TempDir sandbox;
        ::chmod(sandbox.path().c_str(), 0755);
        const fs::path work = sandbox.path() / "felles";
        fs::create_directory(work);
        valkalk::test::TempDir::writeFile(work / "forste.dad", "");
        const gid_t group = share == Share::Acl ? first : shared;
        for (const fs::path& p : {work, work / "forste.dad"}) ASSERT_EQ(::chown(p.c_str(), first, group), 0);
        if (share == Share::Acl) {
            ::chmod(work.c_str(), 0755);
            ::chmod((work / "forste.dad").c_str(), 0644);
            if (!grantUser(work, second, 7, 7, 5) || !grantUser(work / "forste.dad", second, 6, 6, 4)) {
                EXPECT_NE(std::getenv("CI"), std::string("true")) << "no ACLs on this file system";
                continue;
            }
        } else {
            ::chmod(work.c_str(), share == Share::GroupSetgid ? 02775 : 0775);
            ::chmod((work / "forste.dad").c_str(), 0664);
        }
        auto writer = [&](uid_t uid, gid_t gid, std::vector<gid_t> groups, int from) {
            return [=](const std::function<void()>& ready) -> std::string {
                if (!become(uid, gid, groups)) return "cannot become " + std::to_string(uid);
                ::umask(002);
                valkalk::test::ScriptedBoxes boxes;
                valkalk::test::FixedClock clock;
                auto w = makeWindowModel(work, boxes, clock);
                startUp(*w);
                w->form.setShown(true);
                ready();
                for (int entry = from; entry < from + each; ++entry) {
                    post(*w, entry);
                    const long long at = std::stoll(w->postingCounter->text);
                    if (journal(work).substr(static_cast<size_t>(at - 1) * 20, 20) != recordOf(entry))
                        return "the counter after " + std::to_string(entry) + " points at another record";
                }
                return boxes.shown.empty() ? "" : "a box: " + boxes.shown[0].text;
            };
        };
        const std::vector<gid_t> none, inShared {shared};
        const auto verdicts = valkalk::test::inChildrenAtOnce({
            writer(first, share == Share::Acl ? first : shared, none, 100000),
            writer(second, second, share == Share::Acl ? none : inShared, 200000),
        });
        for (const std::string& v : verdicts) EXPECT_EQ(v, "");
        // Both stamps, then each writer's entries in its order.
        const std::string j = journal(work);
        ASSERT_EQ(j.size(), (2 + 2 * each) * 20u);
        int next[2] = {100000, 200000};
        for (size_t at = 0; at < j.size(); at += 20) {
            const std::string r = j.substr(at, 20);
            if (r.rfind("  Kl: ", 0) == 0) continue;
            const int who = r == recordOf(next[0]) ? 0 : r == recordOf(next[1]) ? 1 : -1;
            ASSERT_GE(who, 0) << "record " << at / 20 + 1 << " is '" << r << "'";
            ++next[who];
        }
        EXPECT_EQ(next[0], 100000 + each);
        EXPECT_EQ(next[1], 200000 + each);
    }
}

namespace {

// The files of a folder, each with its bytes, and what else stands there
// (lock files included): all a planted link could have changed.
std::map<std::string, std::string> everything(const fs::path& dir)
{
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        out[e.path().filename().string()] = e.is_regular_file() ? TempDir::readFile(e.path()) : std::string("(ikke en fil)");
    return out;
}

bool mentions(const std::vector<valkalk::test::ShownBox>& shown, const std::string& text)
{
    for (const auto& b : shown)
        if (b.text.find(text) != std::string::npos) return true;
    return false;
}

} // namespace

// Two users of one group in a folder both may add names to: sticky
// (1775), as a shared folder usually is, and setgid without the sticky
// bit (2775), where either may also take the other's names away. The
// colleague plants links to the user's private files under the names of
// the user's journal, Fkonf.dat, a rate file and the rates' source. The
// user works as usual (picks the journal, posts, empties it, saves the
// rates): every link is refused and named, and not a byte of the files
// they point at changes, nor does anything come beside them. A link of the
// user's own in the same folder still leads the postings to its file.
TEST(AnotherUser, LinksPlantedInASharedFolderLeadNoWriteOutOfIt)
{
    if (!rootOrSkip()) GTEST_SKIP() << "needs root to play two local users";
    constexpr uid_t owner = 60121, colleague = 60122;
    constexpr gid_t office = 60120;
    for (const mode_t shared : {mode_t(01775), mode_t(02775)}) {
        SCOPED_TRACE(shared == 01775 ? "sticky" : "setgid");
        TempDir sandbox;
        ::chmod(sandbox.path().c_str(), 0755);
        const fs::path work = sandbox.path() / "kontor", home = sandbox.path() / "hjem";
        fs::create_directory(work);
        fs::create_directory(home);
        ASSERT_EQ(::chown(work.c_str(), 0, office), 0);
        ::chmod(work.c_str(), shared);
        const std::map<std::string, std::string> mine = {
            {"notater.txt", "mine private notater\n"},
            {".bashrc", "export PS1='$ '\n"},
            {"kurs.txt", "9.99      og mer"},
            {"valg.txt", "7\r\n"},
        };
        for (const auto& [name, bytes] : mine) {
            TempDir::writeFile(home / name, bytes);
            ASSERT_EQ(::chown((home / name).c_str(), owner, owner), 0);
            ::chmod((home / name).c_str(), 0600);
        }
        // The user's own journal elsewhere, in a folder of its own (where
        // its lock file goes too).
        const fs::path own = home / "egne" / "egen.dad";
        fs::create_directory(own.parent_path());
        TempDir::writeFile(own, "");
        ASSERT_EQ(::chown(own.parent_path().c_str(), owner, owner), 0);
        ASSERT_EQ(::chown(own.c_str(), owner, owner), 0);
        ASSERT_EQ(::chown(home.c_str(), owner, owner), 0);
        ::chmod(home.c_str(), 0755);

        auto asMember = [office](uid_t uid) {
            const gid_t groups[] = {office};
            return ::setgroups(1, groups) == 0 && ::setgid(office) == 0 && ::setuid(uid) == 0;
        };
        const std::string planted = valkalk::test::inChild(
            [&]() -> std::string {
                if (!asMember(colleague)) return "cannot become the colleague";
                const std::pair<const char*, const char*> links[] = {{"tredje.dad", "notater.txt"},
                                                                     {"Fkonf.dat", "valg.txt"},
                                                                     {"nkrkurs.krs", "kurs.txt"},
                                                                     {"kurskilde.krs", ".bashrc"}};
                for (const auto& [name, to] : links)
                    if (::symlink((home / to).c_str(), (work / name).c_str()) != 0) return std::string("cannot plant ") + name;
                return "";
            },
            false);
        ASSERT_EQ(planted, "");
        const auto homeBefore = everything(home);

        const std::string verdict = valkalk::test::inChild(
            [&]() -> std::string {
                if (!asMember(owner)) return "cannot become the owner";
                ::umask(002);
                if (::symlink(own.c_str(), (work / "fjerde.dad").c_str()) != 0) return "no link of his own";
                valkalk::test::ScriptedBoxes boxes;
                boxes.otherwise = [] { return BoxAnswer::Yes; };
                valkalk::test::FixedClock clock;
                auto w = makeWindowModel(work, boxes, clock);
                startUp(*w);
                w->form.setShown(true);
                auto pick = [&](const char* journal) {
                    w->form.type(*w->journalChooser, journal);
                    w->form.click(*w->journalChooser); // as a choice from the list would
                };
                // The journal's name typed, a posting and Slette; then the
                // same name picked from the list, and another journal.
                w->form.type(*w->journalChooser, "tredje.dad");
                w->form.click(*w->digitButtons[5]);
                w->form.click(*w->operatorButtons[0]);
                w->form.click(w->form.get("Command11")); // Slette, answered J
                pick("tredje.dad");
                pick("andre.dad");
                w->form.setText(*w->rate(Currency::Nkr), "7");
                w->form.click(*w->saveRatesButton); // answered J
                for (const char* link : {"tredje.dad", "Fkonf.dat", "nkrkurs.krs", "kurskilde.krs"})
                    if (!mentions(boxes.shown, std::string(link) + " er en lenke som tilhører en annen bruker, og brukes ikke."))
                        return std::string("no word of the link ") + link;
                CHECK_IN_CHILD(mentions(boxes.shown, "Posteringen er ikke lagret."));
                CHECK_IN_CHILD(mentions(boxes.shown, "Ingen av kursfilene er endret."));

                // The user's own link is followed.
                boxes.shown.clear();
                pick("fjerde.dad");
                w->form.click(*w->digitButtons[3]);
                w->form.click(*w->operatorButtons[0]);
                CHECK_IN_CHILD(TempDir::readFile(own) == valkalk::test::rec("+000003.00"));
                for (const auto& b : boxes.shown)
                    if (b.text.find("Fkonf.dat er en lenke") == std::string::npos) return "a box besides Fkonf.dat's: " + b.text;
                return "";
            },
            false, 30);
        EXPECT_EQ(verdict, "");
        EXPECT_EQ(TempDir::readFile(own), valkalk::test::rec("+000003.00"));
        EXPECT_EQ(everything(home), homeBefore) << "the user's files outside the folder, byte for byte, and nothing beside them";
        for (const char* link : {"tredje.dad", "Fkonf.dat", "nkrkurs.krs", "kurskilde.krs"})
            EXPECT_TRUE(fs::is_symlink(work / link)) << link << " stays where the colleague put it";
    }
}
