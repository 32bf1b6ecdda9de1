// SPDX-License-Identifier: GPL-3.0-or-later
// Whatever happens to the files or whatever the user types: no crash, no
// posting lost or torn, no text without a number, and a word to the user
// in Norwegian when something cannot be done.
#include "common/codepage.h"
#include "common/numbers.h"
#include "common/process.h"
#include "journal/journal.h"
#include "support/child.h"
#include "support/scenario.h"

#include <algorithm>
#include <cctype>
#ifndef _WIN32
#include <csignal>
#endif
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <regex>
#include <set>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace valkalk;
using namespace valkalk::test;
namespace fs = std::filesystem;

namespace {

// "inf" or "nan" as a word of its own ("Info" is a caption, not a number).
bool anyFieldShowsNoNumber(WindowModel& w)
{
    // Both ends of the word must be the text's edge or a character that is not a letter, so "-inf"
    // and "= NaN" match while "Info" does not: its "inf" is followed by an "o".
    static const std::regex noNumber("(^|[^a-z])(inf|infinity|nan)([^a-z]|$)", std::regex::icase);
    for (const auto& c : w.form.controls()) {
        if (std::regex_search(c->text, noNumber)) return true;
        for (const std::string& line : c->lines.all())
            if (std::regex_search(line, noNumber)) return true;
    }
    return false;
}

} // namespace

// The program runs in a child without root's rights, since root may write whatever the mode bits
// say. The Harness is never started here; it lends its temporary folder, and the child opens a
// window model of its own on the folder inside it.
TEST(Faults, AReadOnlyFolderAtStartUpIsPassedOverThenReported)
{
#ifdef _WIN32
    GTEST_SKIP() << "a folder's write permission is its ACL's on Windows, not a mode bit";
#else
    Harness h;
    const fs::path work = h.dir.path() / "work";
    fs::create_directory(work);
    // The child is no longer the owner of this folder, so it needs the read and search bits for
    // others to reach "work" inside it. Without them the start would fail for another reason than
    // the one tested.
    fs::permissions(h.dir.path(), fs::perms::owner_all | fs::perms::others_exec | fs::perms::others_read);
    fs::permissions(work, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec);
    // What a gtest assertion records in a forked child stays in the child's memory, so the checks
    // there come back as text instead: an empty verdict means that they all held.
    std::string verdict = inChild(
        [&]() -> std::string {
            ScriptedBoxes boxes;
            FixedClock clock;
            auto w = makeWindowModel(work, boxes, clock);
            startUp(*w);
            CHECK_IN_CHILD(boxes.shown.empty());
            CHECK_IN_CHILD(w->postingCounter->text == "");
            CHECK_IN_CHILD(w->tape->lines.count() == 1);
            CHECK_IN_CHILD(w->rate(Currency::Dkk)->text.empty() && w->rate(Currency::Usd)->text == "1");
            CHECK_IN_CHILD(w->journalChooser->text == "forste.dad");
            // Typing a digit posts nothing. The operator press after it is the first posting, and
            // there the box comes up; the start passed without one. The counter stays empty and no
            // journal file is left behind.
            w->form.click(*w->digitButtons[5]);
            w->form.click(*w->operatorButtons[0]);
            CHECK_IN_CHILD(boxes.shown.size() == 1);
            CHECK_IN_CHILD(boxes.shown[0].text.find("skrivebeskyttet") != std::string::npos);
            CHECK_IN_CHILD(w->postingCounter->text == "");
            CHECK_IN_CHILD(!fs::exists(work / "forste.dad"));
            return "";
        },
        /*unprivileged=*/true);
    EXPECT_EQ(verdict, "");
#endif
}

// The folder stays writable and just the file loses its write permission, after two records are in
// it. The same check runs directly on Windows and in an unprivileged child elsewhere, so it builds
// all it needs itself and reports by its return value.
TEST(Faults, AJournalMadeReadOnlyWhileRunningKeepsItsRecords)
{
    Harness h;
    const fs::path work = h.dir.path() / "work";
    fs::create_directory(work);
    fs::permissions(h.dir.path(), fs::perms::owner_all | fs::perms::others_exec | fs::perms::others_read);
    fs::permissions(work, fs::perms::all);
    const auto check = [&]() -> std::string {
        ScriptedBoxes boxes;
        FixedClock clock;
        auto w = makeWindowModel(work, boxes, clock);
        startUp(*w);
        w->form.click(*w->digitButtons[5]);
        w->form.click(*w->operatorButtons[0]);
        const std::string before = TempDir::readFile(work / "forste.dad");
        // Two records of 20 bytes: the start's time stamp and the posted 5. The copy in "before"
        // is what the refused = must leave untouched, byte for byte.
        CHECK_IN_CHILD(before.size() == 40);
        fs::permissions(work / "forste.dad", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        w->form.click(*w->digitButtons[3]);
        w->form.click(*w->equalsButton);
        CHECK_IN_CHILD(boxes.shown.size() == 1 && boxes.shown[0].title == "Feil!");
        CHECK_IN_CHILD(TempDir::readFile(work / "forste.dad") == before);
        // The counter still names the last record that is really in the file, 40 / 20 = 2. Had it
        // moved on, the next posting would aim past a record that was never written.
        CHECK_IN_CHILD(w->postingCounter->text == "2");
        // Reading still works from a read-only journal.
        w->form.click(w->form.get("Command10"));
        // Both records come back on the tape, and the number of boxes is still the one from the
        // refused posting, so the reading itself raised no complaint.
        CHECK_IN_CHILD(w->tape->lines.count() == 2 && boxes.shown.size() == 1);
        return "";
    };
#ifdef _WIN32
    // No root there to drop: the tests run as an ordinary user.
    const std::string verdict = check();
#else
    const std::string verdict = inChild(check, /*unprivileged=*/true);
#endif
    EXPECT_EQ(verdict, "");
}

TEST(Faults, AFullDiskTearsNoRecord)
{
#ifdef _WIN32
    GTEST_SKIP() << "a file-size limit (setrlimit) and fork are POSIX's (WindowsFiles.AFullDisk... holds the point there)";
#else
    // A real file system that fills up, as far as a process can have one:
    // the file may not grow past 50 bytes.
    Harness h;
    // The limit is set in the child because it holds for the whole process and for each file it
    // writes; the hard limit is lowered too, and an ordinary process cannot raise that again. The
    // test process itself keeps its own limits.
    std::string verdict = inChild([&]() -> std::string {
        // Writing past the limit raises SIGXFSZ, whose default action ends the process. The call
        // has to come before the first write that could hit the limit, so that the write fails
        // with an error the program can report.
        keepRunningAtFileSizeLimit(); // as the program does first thing
        rlimit limit {50, 50};
        setrlimit(RLIMIT_FSIZE, &limit);
        h.start();
        h.run("5 + 3 =");
        // The stamp and the 5 take 40 of the 50 bytes. The third record would need 60, so ten
        // bytes of it would still fit: a size of 50 here would mean a torn record left in the
        // file.
        CHECK_IN_CHILD(h.dir.read("forste.dad").size() == 40);
        CHECK_IN_CHILD(h.boxes.shown.size() == 1);
        CHECK_IN_CHILD(h.boxes.shown[0].text == "Kan ikke skrive til journalfilen forste.dad.\r\nDisken er full.\r\n"
                                                "Posteringen er ikke lagret.");
        CHECK_IN_CHILD(h.text("Text2") == "2");
        return "";
    });
    EXPECT_EQ(verdict, "");
#endif
}

// The stamp and the 5 go with the deleted file and are not written again. The counter still points
// past them, but the new file is empty, so the 3 becomes record 1 instead of landing behind a gap.
TEST(Faults, ADeletedJournalIsMadeAgainAndThePostingKept)
{
    Harness h;
    h.start();
    h.run("5 +");
    fs::remove(h.dir.path() / "forste.dad");
    h.run("3 +");
    // A journal that changed behind the window's back takes the posting at its end.
    EXPECT_EQ(h.journal(), (std::vector<std::string> {rec("+000003.00")}));
    EXPECT_TRUE(h.boxes.shown.empty());
}

TEST(BadFiles, RateFilesOfAnyLengthAndContentLoad)
{
    // The literal is split because a hex escape takes in as many hex digits as follow it: "abcdef"
    // directly after \x9D would be read as part of the same escape. The first part is ten bytes,
    // exactly one record, and the second adds twenty more.
    const std::string bytes = "12.5\xE6\xF8\xE5\x01\x80\x9D"
                              "abcdefghijklmnopqrst";
    for (size_t n = 0; n <= 30; ++n) {
        Harness h;
        h.dir.write("dkkurs.krs", bytes.substr(0, n));
        h.start();
        // The field shows record 1 alone, at most ten bytes, with control characters as blanks.
        // With n = 4 that is "12.5"; from n = 10 on the text stays the same, however long the
        // file.
        std::string shown = bytes.substr(0, std::min<size_t>(n, 10));
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 0x20) c = ' ';
        EXPECT_EQ(h.text("Text7"), fromCp1252(shown)) << n;
        h.run("yes click:Command16");
        // Saving pads a short file to one whole record and leaves a longer one at its length: n =
        // 4 gives 10 bytes, n = 30 stays at 30.
        EXPECT_EQ(h.dir.read("dkkurs.krs").size(), std::max<size_t>(n, 10)) << "only record 1 is written";
        EXPECT_EQ(h.dir.read("dkkurs.krs").substr(0, 10), fitRecord(h.text("Text7"), 10));
    }
}

TEST(BadFiles, LongJournalsStartAndAppend)
{
    // 32767 is the largest signed 16-bit number, so the stamp alone takes the counter past it. The
    // start adds one record and "5 +" a second: 40000 records become 40001 and then 40002.
    // Command10 then reads the journal back, which is why the tape has as many lines as the file
    // has records.
    for (int records : {0, 32767, 40000}) {
        Harness h;
        h.dir.write("forste.dad", std::string(static_cast<size_t>(records) * recordLength, '+'));
        h.start();
        EXPECT_EQ(h.text("Text2"), std::to_string(records + 1));
        h.run("5 + click:Command10");
        EXPECT_EQ(h.text("Text2"), std::to_string(records + 2));
        EXPECT_EQ(h.dir.read("forste.dad").size(), static_cast<size_t>(records + 2) * recordLength);
        EXPECT_EQ(h.tape().size(), static_cast<size_t>(records + 2));
        EXPECT_EQ(h.tape().back(), rec("+000005.00"));
    }
}

TEST(BadInput, NoFieldEverShowsATextWithoutANumber)
{
    // clang-format off
    const std::vector<std::string> texts = {
        "1e308", "1d400", "-1e308", "1e-400", "--5", "+-+", "5-", " 1 2 3 ", "1,5", "abc", "", ".", "-.", "1e", "e5",
        std::string(5000, '9'), std::string(300, '1') + "." + std::string(300, '2'), "\t\n", "ÆØÅ", "1e99999999999",
    };
    // clang-format on
    for (const std::string& t : texts) {
        // A new window for each text, so that a state left by one text can neither cause nor hide
        // a failure with the next.
        Harness h;
        h.start();
        for (const char* field : {"Text13", "Text7", "Text15"}) h.w->set(&h.c(field), t);
        h.w->set(h.w->postingCounter, t);
        h.run("focus:Text5");
        h.w->form.type(*h.w->amount(Currency::Nkr), t);
        h.run("focus:Text10");
        h.w->form.type(*h.w->amount(Currency::Usd), t);
        h.run("click:Cancel 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 x");
        h.w->set(h.w->entry, "1e308"); // as a keypad + leaves a total in the entry buffer
        // The largest double is about 1.8e308, so a product that starts near 1e308 can leave the
        // range and turn into inf. The steps after it carry whatever came out through the rates,
        // the sum, the percentage and a division by zero.
        h.run("9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 x 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 =");
        h.run("click:Command13 click:Command15 Ins % 9 = 5 - 5 = Ins / 0 + Del");
        EXPECT_FALSE(anyFieldShowsNoNumber(*h.w)) << t.substr(0, 30);
        for (const auto& [name, bytes] : {std::pair {"forste.dad", h.dir.read("forste.dad")}})
            EXPECT_EQ(bytes.size() % recordLength, 0u) << name;
    }
}

namespace {

// Every record a journal may hold, after the program wrote it.
bool isJournalRecord(const std::string& bytes)
{
    // The bytes are matched as they lie in the file, in code page 1252, hence the single byte
    // \xF8. The whole record has to match one of the kinds, so a value with rubbish behind it
    // fails.
    static const std::regex kinds("[ +x/-]"                      // a value record's operator, alone (sum back in with no sum)
                                  "|[ +x/-]-?[0-9]+(\\.[0-9]*)?" // a value record, cut at 20 when huge
                                  "|  Kl: [0-2][0-9]:[0-5][0-9]:[0-5][0-9]" // a time stamp
                                  "|Ikke fullf\xF8rt"                       // an unfinished calculation
                                  "|"                                       // a blank record
                                  "|-{17}|-{20}"                            // dash lines
                                  "|= -?[0-9.]+(E[+-]?[0-9]*)?"             // a result (cut at 20 when its exponent is long)
                                  "|-?[0-9.]+(E[+-]?[0-9]*)?"               // a percent amount
                                  "|[0-9.]*% ?"                             // a percentage, T2's caption
                                  "|[ +x/-] [0-9.]+");                      // T2's caption when a later row was the base
    // Records are padded with blanks to 20 bytes. "+000005.00" and its ten blanks become the bare
    // value, and a blank record becomes the empty text, which has an alternative of its own above.
    // Leading blanks stay, since a blank can stand in the operator's place.
    std::string t = bytes;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return std::regex_match(t, kinds);
}

using Files = std::map<std::string, std::string>;

bool sameIgnoringCase(const std::string& a, const std::string& b)
{
    // The sizes are compared first because std::equal is given no end for b and would read past
    // it. The casts are needed because tolower is undefined for a negative char.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The journal files of a folder (every *.dad), by their names on disk.
Files journalFiles(const fs::path& folder)
{
    Files out;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        // The key is the name as the folder spells it, so two files that differ in case alone stay
        // two entries; followDel relies on that to find such twins.
        if (name.size() > 4 && sameIgnoringCase(name.substr(name.size() - 4), ".dad")) out[name] = TempDir::readFile(e.path());
    }
    return out;
}

// The file a name stands for; end() when there is none.
Files::const_iterator onDisk(const Files& files, const std::string& name)
{
    return std::find_if(files.begin(), files.end(), [&](const auto& f) { return sameIgnoringCase(f.first, name); });
}

std::string bytesOf(const Files& files, const std::string& name)
{
    // A journal that does not exist counts as empty, so all records of a file made by an action
    // are seen as new.
    auto it = onDisk(files, name);
    return it == files.end() ? std::string() : it->second;
}

// A run of random but plausible actions with the checks that must hold
// after every one of them.
class RandomRun {
public:
    explicit RandomRun(unsigned seed) : rng_(seed)
    {
        // The answers to the boxes come from the same generator as the actions, so a seed fixes
        // them too. The lambda keeps a pointer to this object, which therefore must stay where it
        // was made.
        h_.boxes.otherwise = [this] { return coin(2) ? BoxAnswer::Yes : BoxAnswer::No; };
        h_.start();
    }

    // Returns the first broken rule, or "" when all held.
    std::string run(int actions)
    {
        for (int i = 0; i < actions; ++i) {
            // All that the rules compare with is taken before the action, because the action may
            // switch journals, move the counter or end the entry being typed.
            const std::string journalBefore = h_.w->journalChooser->text;
            const Files filesBefore = journalFiles(h_.dir.path());
            const std::string before = bytesOf(filesBefore, journalBefore);
            // Where the next posting goes: after the counter, or after the
            // last record when the counter holds no number.
            const int next = h_.w->journal.nextRecord();
            // With the counter at a number the posting goes there. With no number and 60 bytes in
            // the journal it is 60 / 20 + 1 = 4. The result is at least 1, which check needs when
            // it turns it into an offset.
            const int expectedAt = next >= 1 ? next : static_cast<int>(before.size() / recordLength) + 1;
            const bool typing = h_.w->machine.state().lastInput == LastInput::Nums && h_.w->machine.state().resultShown == 0;
            // The mark lasts until the entry ends. After a reload the tape holds the journal's
            // records, so its last value line need not be the entry being typed, and check leaves
            // out its comparison of the two.
            if (!typing) reloadedWhileTyping_ = false;
            const std::string what = act();
            if (what == "click:Command10" || what == "dbl:List1") reloadedWhileTyping_ = true;
            const Files filesAfter = journalFiles(h_.dir.path());
            std::string broken =
                check(what, journalBefore, before, bytesOf(filesAfter, h_.w->journalChooser->text), expectedAt, typing);
            if (broken.empty()) broken = followDel(what, filesBefore, filesAfter, expectedAt);
            if (!broken.empty()) return "after action " + std::to_string(i) + " (" + what + "): " + broken;
            // Keep the journal within bounds now and then, as a user would.
            if (before.size() > 20000) {
                // Over 1000 records the journal is emptied, with the box answered yes and not by
                // chance. The empty action name is neither Del nor a posting, so followDel just
                // drops the remembered posting if the view changed and then expects the button to
                // be disabled.
                h_.run("yes click:Command11");
                if (std::string b = followDel("", filesAfter, journalFiles(h_.dir.path()), 0); !b.empty())
                    return "emptying: " + b;
            }
        }
        return "";
    }

private:
    bool coin(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_) == 0; }
    // Gives 0 to n - 1, so n must be at least 1; the distribution is undefined for an upper end
    // below its lower one. That is why act looks whether the tape is empty before it picks a line.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    std::string act()
    {
        static const char* const clicks[] = {"0", "1", "2", "3",   "4",       "5",   "6",   "7",   "8",  "9", "0",
                                             "1", "5", "9", ".",   "+",       "-",   "x",   "/",   "+",  "+", "=",
                                             "=", "%", "C", "Cls", "ClsHome", "Del", "Ins", "Del", "Ins"};
        static const char* const keys[] = {"numpad0", "numpad1", "numpad2",   "numpad3", "numpad4", "numpad5",  "numpad6",
                                           "numpad7", "numpad8", "numpad9",   "decimal", "add",     "subtract", "multiply",
                                           "divide",  "control", "back",      "del",     "insert",  "home",     "enter",
                                           "shift",   "right",   "separator", "letterA", "digit1",  "escape"};
        static const char* const buttons[] = {"Command13", "Command3",  "Command8",  "Command9",  "Command14",
                                              "Command15", "Command21", "Command16", "Command10", "Command12",
                                              "Command6",  "Command23", "Command11"};
        static const char* const fields[] = {"Text5",  "Text1", "Text3", "Text4", "Text6",  "Text10", "Text14",
                                             "Text13", "Text7", "Text8", "Text9", "Text11", "Text15", "Text16"};
        static const char* const amounts[] = {"100", "2.5", "2,5", "abc", "", "0", "-3", "1e308", "7.5", "0.001"};
        static const char* const names[] = {"forste.dad", "andre.dad", "ANDRE.DAD", "Forste.dad"};
        static const char* const noNumbers[] = {"", "abc", "__"};
        // The bounds below share out 112 numbers: 60 for keypad clicks, 20 for keys, 6 for
        // buttons, 8 for amounts and the rest for rarer actions. Within a list, a name that stands
        // several times is drawn more often.
        const int r = pick(112);
        std::string a;
        if (r < 60)
            a = clicks[pick(std::size(clicks))];
        else if (r < 80)
            a = std::string("key:") + keys[pick(std::size(keys))];
        else if (r < 86)
            a = std::string("click:") + buttons[pick(std::size(buttons))];
        else if (r < 94) {
            const char* f = fields[pick(std::size(fields))];
            a = std::string("focus:") + f + " type:" + f + ":" + amounts[pick(std::size(amounts))];
        } else if (r < 96) {
            // Picks from 0 to one past the last record: with three records, 0 to 4. Both ends
            // matter, as 0 is no record and 4 is where a new one would go.
            const int count = static_cast<int>(bytesOf(journalFiles(h_.dir.path()), h_.w->journalChooser->text).size() / 20);
            a = "type:Text2:" + std::to_string(pick(count + 2));
        } else if (r < 97) {
            a = "pick:" + std::to_string(pick(3));
        } else if (r < 99) {
            if (!h_.w->tape->lines.empty()) h_.w->form.select(*h_.w->tape, pick(static_cast<int>(h_.w->tape->lines.count())));
            a = "dbl:List1";
        } else if (r < 100) {
            a = "dbl:Text18";
        } else if (r < 106) {
            a = coin(2) ? "Del" : "key:del";
        } else if (r < 110) {
            a = std::string("type:Combo1:") + names[pick(std::size(names))];
        } else {
            a = std::string("type:Text2:") + noNumbers[pick(std::size(noNumbers))];
        }
        h_.run(a);
        return a;
    }

    std::string check(const std::string& what, const std::string& journal, const std::string& before, const std::string& after,
                      int expectedAt, bool typing)
    {
        if (anyFieldShowsNoNumber(*h_.w)) return "a field shows inf or nan";
        if (!h_.boxes.unexpected.empty()) return "an unexpected box";
        const std::string& name = h_.w->journalChooser->text;
        if (after.size() % 20) return name + " is " + std::to_string(after.size()) + " bytes";
        const int count = static_cast<int>(after.size() / 20);
        // One past the last record is the highest the counter may stand: with 60 bytes, 4 passes
        // and 5 does not. Beyond that a posting would leave a gap.
        if (readNumber(h_.w->postingCounter->text) > count + 1)
            return "Text2 " + h_.w->postingCounter->text + " past " + std::to_string(count);
        // After a switch to another journal the bytes before and after belong to different files,
        // so comparing them would say nothing. Names differing in case alone stand for the same
        // file.
        if (sameIgnoringCase(name, journal)) {
            for (size_t r = 0; r < after.size(); r += 20) {
                if (r + 20 <= before.size() && after.compare(r, 20, before, r, 20) == 0) continue;
                if (!isJournalRecord(after.substr(r, 20)))
                    return "record " + std::to_string(r / 20 + 1) + " is '" + after.substr(r, 20) + "'";
            }
            // The entry the tape shows is the record an operator press posts.
            const bool operatorPress = what == "+" || what == "-" || what == "x" || what == "/" || what == "key:add" ||
                                       what == "key:subtract" || what == "key:multiply" || what == "key:divide";
            // Record 3 starts at byte 40. A posting counts as seen when that record is new or its
            // bytes changed; one that wrote the same text over itself is passed over here.
            const size_t at = static_cast<size_t>(expectedAt - 1) * 20;
            const bool posted =
                at + 20 <= after.size() && (at + 20 > before.size() || after.compare(at, 20, before, at, 20) != 0);
            if (operatorPress && typing && posted && !reloadedWhileTyping_) {
                static const std::regex valueLine("[ +x/-]-?[0-9]+\\.[0-9]+");
                const std::vector<std::string> tape = h_.w->tape->lines.all();
                // Searched from the end, because lines that are no values may follow the entry.
                // The record is turned from code page 1252 into UTF-8 and the tape's line padded
                // by rec, so that both sides have the same form.
                auto last =
                    std::find_if(tape.rbegin(), tape.rend(), [](const std::string& l) { return std::regex_match(l, valueLine); });
                const std::string record = fromCp1252(after.substr(at, 20));
                if (last == tape.rend() || record != rec(*last))
                    return "tape '" + (last == tape.rend() ? std::string() : *last) + "' but record '" + record + "'";
            }
        }
        return "";
    }

    // What the user sees of the journals: the name, the counter, the tape
    // and what every journal holds.
    struct Seen {
        std::string journal, counter;
        std::vector<std::string> tape;
        Files journals;
        // Compares all four members, the bytes of each journal included, so a change in a journal
        // that is not open also ends the chance to take the posting back.
        bool operator==(const Seen&) const = default;
    };
    Seen seen(const Files& journals) const
    {
        return {h_.w->journalChooser->text, h_.w->postingCounter->text, h_.w->tape->lines.all(), journals};
    }

    struct Posting {
        std::string file;
        size_t record; // from 0
        Seen after;
    };

    // "Slette  siste (Del)" is enabled only for the last posting, and only
    // while everything the user sees is as that posting left it; a press
    // blanks that posting's record and nothing else, or changes nothing.
    std::string followDel(const std::string& what, const Files& before, const Files& after, int expectedAt)
    {
        // Records that differ, added ones included.
        std::vector<std::pair<std::string, size_t>> changed;
        // A record is changed when it lies past the old end or its 20 bytes differ. Going from 40
        // to 60 bytes gives index 2, the third record, even if the first two are untouched.
        for (const auto& [file, bytes] : after) {
            auto old = before.find(file);
            const std::string was = old == before.end() ? std::string() : old->second;
            for (size_t r = 0; r * 20 < bytes.size(); ++r)
                if (r * 20 + 20 > was.size() || bytes.compare(r * 20, 20, was, r * 20, 20) != 0) changed.emplace_back(file, r);
        }
        for (const auto& [file, bytes] : after)
            for (const auto& [other, ignored] : after)
                if (file < other && sameIgnoringCase(file, other)) return "both " + file + " and " + other;

        // Del has to be judged before the line that resets posting_: its own blanking changes the
        // journal, so the posting it was allowed to take back would already be forgotten. A Del
        // that changes nothing passes.
        if (what == "Del" || what == "key:del") {
            for (const auto& [file, r] : changed) {
                if (!posting_ || posting_->file != file || posting_->record != r)
                    return "Del changed record " + std::to_string(r + 1) + " of " + file;
                if (after.at(file).compare(r * 20, 20, std::string(20, ' ')) != 0) return "Del wrote more than blanks";
            }
        }
        // A new posting changes the view as well, so the old one is dropped here first and the
        // block below can then remember the new one.
        if (posting_ && !(posting_->after == seen(after))) posting_.reset();

        // The = key is not in the list. If the button is enabled after it and the view has
        // changed, no posting is remembered and the last check reports it.
        static const std::set<std::string> postings = {
            "+", "-", "x", "/", "key:add", "key:subtract", "key:multiply", "key:divide", "Ins", "key:insert"};
        if (h_.w->deleteLastButton->enabled && !posting_ && postings.count(what)) {
            std::vector<std::pair<std::string, size_t>> written;
            for (const auto& [file, r] : changed)
                if (after.at(file).compare(r * 20, 20, std::string(20, ' ')) != 0) written.emplace_back(file, r);
            if (written.size() > 1) return "one posting wrote " + std::to_string(written.size()) + " records";
            if (written.empty()) {
                // Written over a record that held the same text.
                auto it = onDisk(after, h_.w->journalChooser->text);
                if (it == after.end() || expectedAt < 1) return "a posting that wrote nothing enabled Del";
                // With the counter set back to record 3 and the same value posted again, no byte
                // differs. The place is then taken from where the posting was due: expectedAt 3 is
                // index 2.
                written.emplace_back(it->first, static_cast<size_t>(expectedAt - 1));
            }
            posting_ = Posting {written[0].first, written[0].second, seen(after)};
        }
        if (h_.w->deleteLastButton->enabled && !posting_)
            return "Slette siste is enabled, but its posting's journal, counter or tape changed";
        return "";
    }

    std::mt19937 rng_;
    Harness h_;
    bool reloadedWhileTyping_ = false; // the tape was read back from the journal during this entry
    std::optional<Posting> posting_;   // the last posting, while Del may take it back
};

// An unset or empty variable gives the fallback. Text that does not begin with a number gives 0
// from atoi, and so a run without actions.
int envInt(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

} // namespace

// One test a seed, so that the seeds run side by side.
class RandomRuns : public ::testing::TestWithParam<unsigned> {};

TEST_P(RandomRuns, EveryActionKeepsTheRules)
{
    // A short, fixed run here; VALKALK_RANDOM_ACTIONS=1000000 for a night.
    const int actions = envInt("VALKALK_RANDOM_ACTIONS", 6000);
    // The seed sets the actions and the answers to the boxes, so a failure can be played again
    // with the seed and action number it prints. The distributions differ between standard
    // libraries, so the same seed may play out otherwise with another one.
    RandomRun run(GetParam());
    EXPECT_EQ(run.run(actions), "") << "seed " << GetParam();
}
INSTANTIATE_TEST_SUITE_P(Seed, RandomRuns, ::testing::Values(1u, 2u, 3u));

// A child clicks without end and reports the journal's size through a pipe after each handler; the
// parent kills it at a random moment and holds the file against the last report. What is tested is
// the death of the process: bytes already handed to the system outlive it.
TEST(CrashSafety, AKilledProgramLeavesEveryCompletedPostingWhole)
{
#ifdef _WIN32
    GTEST_SKIP() << "needs a forked child to kill";
#else
    for (unsigned seed = 1; seed <= 8; ++seed) {
        TempDir dir;
        int pipeFd[2];
        ASSERT_EQ(pipe(pipeFd), 0);
        pid_t pid = fork();
        if (pid == 0) {
            close(pipeFd[0]);
            ScriptedBoxes boxes;
            boxes.otherwise = [] { return BoxAnswer::No; };
            FixedClock clock;
            auto w = makeWindowModel(dir.path(), boxes, clock);
            startUp(*w);
            std::mt19937 rng(seed);
            Control* const keys[] = {w->digitButtons[1],    w->digitButtons[5],    w->digitButtons[9],
                                     w->operatorButtons[0], w->operatorButtons[0], w->equalsButton,
                                     w->sumBackInButton,    w->cancelButton,       w->pointButton};
            for (;;) {
                w->form.click(*keys[rng() % std::size(keys)]);
                // After the handler returns: what the journal holds now.
                const std::string size = std::to_string(fs::file_size(dir.path() / "forste.dad")) + "\n";
                // _exit leaves without running the exit handlers and flushing the output buffers
                // the child inherited from the test process. Should the pipe be full, the child
                // simply waits in write until it is killed.
                if (write(pipeFd[1], size.data(), size.size()) < 0) _exit(1);
            }
        }
        // The parent must give up its own copy of the write end, or the read loop below would
        // never come to the end of the data, even with the child dead.
        close(pipeFd[1]);
        std::mt19937 rng(seed * 7919);
        // Between 2 and just under 32 milliseconds, so the kill may fall in the start, within a
        // posting or between two.
        usleep(2000 + static_cast<useconds_t>(rng() % 30000));
        kill(pid, SIGKILL);
        std::string reported;
        char buf[4096];
        // What the child wrote stays in the pipe after its death; read returns 0 once it is
        // drained and no write end is open.
        for (ssize_t n; (n = read(pipeFd[0], buf, sizeof buf)) > 0;) reported.append(buf, static_cast<size_t>(n));
        close(pipeFd[0]);
        waitpid(pid, nullptr, 0);

        const std::string journal = dir.read("forste.dad");
        EXPECT_EQ(journal.size() % 20, 0u) << "seed " << seed;
        // The last whole line the child wrote: the journal's size after the
        // last handler that returned.
        size_t lastReported = 0;
        const size_t end = reported.rfind('\n');
        if (end != std::string::npos) {
            // The report may end in the middle of a line. From "20\n40\n4" the last newline is at
            // 5 and the one before at 2, so the number is read from 3 and stops at the newline:
            // 40. With a single line there is no earlier newline, and reading starts at 0.
            const size_t start = reported.rfind('\n', end == 0 ? 0 : end - 1);
            lastReported = std::stoul(reported.substr(start == std::string::npos || start == end ? 0 : start + 1));
        }
        // At least, not equal: the child may have been killed after a record was written and
        // before it could report the new size.
        EXPECT_GE(journal.size(), lastReported) << "seed " << seed << ": a completed posting is missing";
        for (size_t r = 0; r < journal.size(); r += 20)
            EXPECT_TRUE(isJournalRecord(journal.substr(r, 20))) << "seed " << seed << " record " << r / 20 + 1;
    }
#endif
}
