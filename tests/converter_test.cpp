// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/numbers.h"
#include "support/rate_files.h"
#include "support/scenario.h"
#include "support/scenario_table.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace valkalk;
using namespace valkalk::test;
namespace fs = std::filesystem;

namespace {

const std::vector<std::string> savedRateFiles = rateFiles(RateNames::AsSaved, RateOrder::Save);
const char* const conversionFields[] = {"Text5", "Text1", "Text3", "Text4", "Text6", "Text10", "Text14"};

// NKR 6.5 and DKK 5.5 as in the worked example, typed into the fields.
const char* const exampleRateActions = "type:Text13:6.5 type:Text7:5.5";
void exampleRates(Harness& h) { h.run(exampleRateActions); }

int filesNamedIgnoringCase(const std::filesystem::path& dir, const std::string& name)
{
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator(dir)) {
        std::string f = e.path().filename().string();
        if (f.size() == name.size() &&
            std::equal(f.begin(), f.end(), name.begin(), [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
            ++n;
    }
    return n;
}

} // namespace

TEST(RateFiles, FirstStartCreatesThemEmptyAndLeavesTheFieldsEmpty)
{
    Harness h;
    h.start();
    for (const std::string& f : savedRateFiles) EXPECT_EQ(filesNamedIgnoringCase(h.dir.path(), f), 1) << f;
    EXPECT_EQ(h.dir.read("Nkrkurs.krs"), "");
    for (const char* f : {"Text7", "Text8", "Text9", "Text11", "Text13", "Text15", "Text16", "Text17"})
        EXPECT_EQ(h.text(f), "") << f;
    EXPECT_EQ(h.text("Text12"), "1");
}

TEST(RateFiles, SavedAsTenByteRecordsAndLoadedBackWhole)
{
    Harness h;
    h.start();
    h.run("type:Text7:7.5 type:Text8:123456.78901 type:Text16:Rupi yes click:Command16");
    EXPECT_EQ(h.dir.read("dkkurs.krs"), "7.5       ");
    EXPECT_EQ(h.dir.read("svkurs.krs"), "123456.789");
    EXPECT_EQ(h.dir.read("eukurs.krs"), std::string(10, ' '));
    EXPECT_EQ(h.dir.read("Tkst.krs"), "Rupi      ");
    EXPECT_EQ(filesNamedIgnoringCase(h.dir.path(), "nkrkurs.krs"), 1) << "loaded as Nkrkurs.krs, saved as nkrkurs.krs";
    ASSERT_EQ(h.boxes.shown.size(), 1u);
    EXPECT_EQ(h.boxes.shown[0].text, " Vil du lagre disse verdier? ");
    EXPECT_EQ(h.boxes.shown[0].title, "Lagring av innskrevne kurser");

    Harness again;
    for (const auto& e : fs::directory_iterator(h.dir.path()))
        fs::copy_file(e.path(), again.dir.path() / e.path().filename(), fs::copy_options::overwrite_existing);
    again.start();
    EXPECT_EQ(again.text("Text7"), "7.5       ");
    EXPECT_EQ(readNumber(again.text("Text7")), 7.5);
    EXPECT_EQ(again.text("Text8"), "123456.789");
    EXPECT_EQ(again.text("Text17"), "Rupi      ");
}

// A digit typed after a loaded record's padding counts in every
// conversion, so the save keeps it: the blanks give way, not the digit.
TEST(RateFiles, ADigitTypedAfterThePaddingIsSaved)
{
    Harness h;
    h.dir.write("Nkrkurs.krs", "10.5      ");
    h.dir.write("dkkurs.krs", "7.5       ");
    h.start();
    h.run("type:Text13:10.5______1 type:Text7:7.5_______2 yes click:Command16");
    EXPECT_EQ(h.dir.read("Nkrkurs.krs"), "10.51     ");
    EXPECT_EQ(h.dir.read("dkkurs.krs"), "7.52      ");
    EXPECT_EQ(h.dir.read("svkurs.krs"), std::string(10, ' '));
}

TEST(RateFiles, HandEditedFilesLoadWithoutHarm)
{
    Harness h;
    h.dir.write("DKKURS.KRS", "7.5");
    h.dir.write("svkurs.krs", "\xE6\xF8\xE5"
                              "1");
    h.dir.write("eukurs.krs", std::string("1\0\x07"
                                          "2",
                                          4));
    h.dir.write("chfkurs.krs", std::string(30, '9'));
    h.start();
    EXPECT_EQ(h.text("Text7"), "7.5");
    EXPECT_EQ(h.text("Text8"), "æøå1");
    EXPECT_EQ(h.text("Text9"), "1  2");
    EXPECT_EQ(h.text("Text11"), std::string(10, '9'));
}

TEST(RateFiles, AnsweringNoKeepsTheFilesButTheTypedRateCounts)
{
    Harness h;
    h.dir.write("Nkrkurs.krs", "6.5       ");
    h.start();
    h.run("focus:Text13 type:Text13:10 no focus:Text5 type:Text5:10");
    EXPECT_EQ(h.dir.read("Nkrkurs.krs"), "6.5       ");
    EXPECT_EQ(h.text("Text10"), "1");
    EXPECT_EQ(h.boxes.shown.size(), 1u);
    EXPECT_EQ(h.boxes.shown[0].text, "Endringer i kursfeltet. Vil du lagre ny verdi? ");
}

TEST(RateFiles, EveryLeaveOfARateFieldAsksOnce)
{
    Harness h;
    h.start();
    h.run("focus:Text13 no focus:Text7 no focus:Text8 no focus:Text9 no focus:Text11 no focus:Text15 no focus:Text16 "
          "no focus:Text17 no click:Command1");
    EXPECT_EQ(h.boxes.shown.size(), 8u);
    EXPECT_TRUE(h.boxes.unexpected.empty());
}

TEST(RateFiles, AFileThatCannotBeWrittenIsNamedAndNoneIsChanged)
{
    Harness h;
    h.start();
    const auto names = h.dir.names();
    std::filesystem::remove(h.dir.path() / "svkurs.krs");
    std::filesystem::create_directory(h.dir.path() / "svkurs.krs");
    h.run("type:Text7:5.5 type:Text8:9 yes click:Command16");
    ASSERT_EQ(h.boxes.shown.size(), 2u);
    EXPECT_EQ(h.boxes.shown[1].text, "Kan ikke lagre kursene i svkurs.krs.\r\nDet finnes en mappe med dette navnet.\r\n"
                                     "Ingen av kursfilene er endret. Kursene i feltene gjelder til programmet avsluttes.");
    EXPECT_EQ(h.text("Text8"), "9");
    EXPECT_EQ(h.dir.read("dkkurs.krs"), "");
    EXPECT_EQ(h.dir.read("Tkst.krs"), "");
    EXPECT_FALSE(h.dir.exists("kurskilde.krs"));
    // Once the way is clear, the next save writes all seven, and where the
    // rates came from (typed), and nothing is left beside them.
    std::filesystem::remove(h.dir.path() / "svkurs.krs");
    h.run("yes click:Command16");
    EXPECT_EQ(h.boxes.shown.size(), 3u);
    EXPECT_EQ(h.dir.read("dkkurs.krs"), "5.5       ");
    EXPECT_EQ(h.dir.read("svkurs.krs"), "9         ");
    EXPECT_EQ(h.dir.read("Tkst.krs"), std::string(10, ' '));
    auto withSource = names;
    withSource.insert(std::lower_bound(withSource.begin(), withSource.end(), "kurskilde.krs"), "kurskilde.krs");
    EXPECT_EQ(h.dir.names(), withSource);
}

// What stands beside a rate file under a name of its own is no hindrance
// and stays as it is: the user's own ".ny" file, and a folder named as the
// program names its new files (a new one takes another name).
TEST(RateFiles, WhatStandsBesideARateFileStaysAndHindersNoSave)
{
    Harness h;
    h.dir.write("Nkrkurs.krs", "6.5       ");
    h.dir.write(".nkrkurs.krs.ny", "brukerens egen");
    h.start();
    std::filesystem::create_directory(h.dir.path() / ".Nkrkurs.krs.valkalk-Mappe1");
    // Old enough to be a leftover, were it a file (mingw's library cannot
    // date a folder back: there it stays new, and the point stands).
    std::error_code ec;
    fs::last_write_time(h.dir.path() / ".Nkrkurs.krs.valkalk-Mappe1", fs::file_time_type::clock::now() - std::chrono::hours(1),
                        ec);
    h.run("type:Text13:7 yes click:Command16");
    EXPECT_EQ(h.boxes.shown.size(), 1u) << "the question alone";
    EXPECT_EQ(h.dir.read("Nkrkurs.krs"), "7         ");
    EXPECT_EQ(h.dir.read(".nkrkurs.krs.ny"), "brukerens egen");
    EXPECT_TRUE(std::filesystem::is_directory(h.dir.path() / ".Nkrkurs.krs.valkalk-Mappe1"));
}

TEST(RateFiles, FilesThatFailForDifferentReasonsAreEachNamedWithTheirOwn)
{
#ifdef _WIN32
    GTEST_SKIP() << "needs a FIFO, which is POSIX's";
#endif
    Harness h;
    h.start();
    std::filesystem::remove(h.dir.path() / "svkurs.krs");
    std::filesystem::create_directory(h.dir.path() / "svkurs.krs");
    std::filesystem::remove(h.dir.path() / "eukurs.krs");
    h.dir.makeOdd("eukurs.krs", OddFile::Fifo);
    h.run("type:Text7:5.5 yes click:Command16");
    ASSERT_EQ(h.boxes.shown.size(), 2u);
    EXPECT_EQ(h.boxes.shown[1].text, "Kan ikke lagre kursene i svkurs.krs, eukurs.krs.\r\n"
                                     "svkurs.krs: Det finnes en mappe med dette navnet.\r\n"
                                     "eukurs.krs: Dette er ikke en vanlig fil, men en enhet, et rør eller en sokkel.\r\n"
                                     "Ingen av kursfilene er endret. Kursene i feltene gjelder til programmet avsluttes.");
    EXPECT_EQ(h.dir.read("dkkurs.krs"), "");
}

TEST(RateFiles, TheNameFieldsMirrorEachOther)
{
    Harness h;
    h.start();
    h.run("type:Text17:Baht");
    EXPECT_EQ(h.text("Text16"), "Baht");
    h.run("type:Text16:Yen");
    EXPECT_EQ(h.text("Text17"), "Yen");
}

// clang-format off
const ScenarioRow conversionRows[] = {
    {.actions = "focus:Text5 type:Text5:1", .texts = {{"Text1", "0.846175"}, {"Text10", "0.15385"}}},
    {.actions = "focus:Text5 type:Text5:10", .texts = {{"Text1", "8.46153"}}},
    {.actions = "focus:Text5 type:Text5:100", .texts = {{"Text1", "84.61541"}, {"Text10", "15.38462"}, {"Text3", "0"}, {"Text14", "0"}}},
    {.actions = "type:Text9:0.5 focus:Text4 type:Text4:2.5", .texts = {{"Text10", "5"}, {"Text5", "32.5"}}},
    // A comma is the decimal point in rates and amounts alike.
    {.actions = "type:Text9:0,5 focus:Text4 type:Text4:2,5", .texts = {{"Text10", "5"}, {"Text5", "32.5"}}},
    {.actions = "focus:Text10 type:Text10:15.384615", .texts = {{"Text5", "99.9999975"}, {"Text1", "84.6153825"}}},
    {.actions = "focus:Text5 type:Text5:abc", .texts = {{"Text1", "0"}, {"Text10", "0"}}},
    // No rate for the source currency: there is no amount to show.
    {.actions = "focus:Text3 type:Text3:100", .texts = {{"Text5", ""}, {"Text1", ""}, {"Text10", ""}}},
    // A non-zero calculator buffer takes the field over.
    {.actions = "1 2 focus:Text5 type:Text5:7", .texts = {{"Text5", "12"}, {"Text1", "10.153825"}}},
    {.actions = "1 2 Cls focus:Text5 type:Text5:7", .texts = {{"Text5", "7"}}},
    // Transfer of the calculator's sum.
    {.actions = "6 0 + 4 0 = click:Command13", .texts = {{"Text5", "100"}, {"Text1", "84.61541"}, {"Text10", "15.38462"}}},
    {.actions = "6 0 + 4 0 = click:Command15", .texts = {{"Text10", "100"}, {"Text5", "650"}, {"Text1", "550"}}},
    {.actions = "5 - 8 = click:Command13", .texts = {{"Text5", "-3"}, {"Text10", "-0.46154"}}},
    {.actions = "Cls click:Command13", .texts = {{"Text5", "                   "}}},
    // activeField left on NKR: the transfer into DKK ends up converting from NKR.
    {.actions = "focus:Text5 type:Text5:1 click:Command1 focus:Text5 click:Command3 8 + 2 = click:Command3",
     .texts = {{"Text5", "10"}, {"Text1", "8.46153"}, {"Text10", "1.53846"}}},
    // The focus passing over the buttons transfers nothing; a press does,
    // once: by a click, or by Space on the focused button.
    {.actions = "6 0 + 4 0 = focus:Command13 focus:Command3", .texts = {{"Text1", ""}, {"Text5", ""}}},
    {.actions = "6 0 + 4 0 = focus:Command13 click:Command3", .texts = {{"Text1", "100"}, {"Text5", "118.18183"}}},
};
// clang-format on

// Each row after the rates of the worked example are typed in.
INSTANTIATE_TEST_SUITE_P(Conversion, Scenario,
                         testing::ValuesIn(scenarios(conversionRows,
                                                     {.before = exampleRateActions, .journal = false, .boxes = false})),
                         scenarioName);

TEST(ConversionFields, LockTheDigitsWhileFocusedAndClearWithoutConverting)
{
    Harness h;
    h.start();
    exampleRates(h);
    h.run("focus:Text5");
    for (Control* c : h.w->digitButtons) EXPECT_FALSE(c->enabled);
    EXPECT_TRUE(h.w->pointButton->enabled);
    h.run("type:Text5:100 click:Command1");
    for (Control* c : h.w->digitButtons) EXPECT_TRUE(c->enabled);
    EXPECT_EQ(h.w->converter.activeField(), 0);
    for (const char* f : conversionFields) EXPECT_EQ(h.text(f), std::string(f == std::string("Text3") ? 20 : 19, ' ')) << f;
}

// Typed into, an amount field keeps the focus: each amount tells a
// screen reader what the others come to, and a clearing takes that away.
TEST(ConversionFields, EachAmountTellsWhatTheOthersComeTo)
{
    Harness h;
    h.start();
    exampleRates(h);
    h.run("focus:Text5 type:Text5:100");
    EXPECT_EQ(h.c("Text5").description, "Omregnet: DKK 84.61541, SEK 0, EUR 0, CHF 0, USD 15.38462, valgfri valuta 0");
    EXPECT_EQ(h.c("Text10").description, "Omregnet: NKR 100, DKK 84.61541, SEK 0, EUR 0, CHF 0, valgfri valuta 0");
    h.run("click:Command1");
    EXPECT_EQ(h.c("Text5").description, "");
}

// A rate file that is there but cannot be read at start-up is named, and
// keeps its rate, and the bytes after it, until its field is given a new
// one; a tail that cannot be read fails the save instead of being dropped.
TEST(RateFiles, ARateThatCouldNotBeReadIsNeverOverwrittenUnasked)
{
    Harness h;
    const std::string dkk = "5.5       (her)", sek = "9.1       (hals)";
    h.dir.write("dkkurs.krs", dkk);
    h.dir.write("svkurs.krs", sek);
    // The first file read at start-up is the DKK rate's: it fails.
    auto failFirstRead = [] {
        return ScopedFileFaults([calls = 0](FileCall call, long long n) mutable -> long long {
            if (call != FileCall::Read || ++calls > 1) return n;
            errno = EIO;
            return -1;
        });
    };
    {
        const ScopedFileFaults faults = failFirstRead();
        h.start();
    }
    ASSERT_EQ(h.boxes.shown.size(), 1u);
    EXPECT_EQ(h.boxes.shown[0].text, "Kan ikke lese kursfilen dkkurs.krs.\r\nFilen kan ikke brukes.\r\nFeltet står tomt. Filen "
                                     "beholdes som den er til du gir feltet en ny kurs og lagrer.");
    EXPECT_EQ(h.text("Text7"), "");
    EXPECT_EQ(h.text("Text8"), "9.1       ");

    // Another rate saved: the unread file stays as it is, tail and all.
    h.run("type:Text13:7 yes click:Command16");
    EXPECT_EQ(h.dir.read("Nkrkurs.krs"), "7         ");
    EXPECT_EQ(h.dir.read("dkkurs.krs"), dkk);
    EXPECT_EQ(h.dir.read("svkurs.krs"), sek);
    // Given a rate, it is written, its tail kept.
    h.run("type:Text7:4 yes click:Command16");
    EXPECT_EQ(h.dir.read("dkkurs.krs"), "4         (her)");

    // The first tail the save reads (the DKK rate's) cannot be read:
    // nothing is written, and the file is named.
    {
        const ScopedFileFaults faults = failFirstRead();
        h.run("type:Text13:8 yes click:Command16");
    }
    ASSERT_EQ(h.boxes.shown.size(), 5u);
    EXPECT_EQ(h.boxes.shown[4].text, "Kan ikke lagre kursene i dkkurs.krs.\r\nFilen kan ikke brukes.\r\nIngen av kursfilene er "
                                     "endret. Kursene i feltene gjelder til programmet avsluttes.");
    EXPECT_EQ(h.dir.read("Nkrkurs.krs"), "7         ");
    EXPECT_EQ(h.dir.read("dkkurs.krs"), "4         (her)");
    EXPECT_EQ(h.dir.read("svkurs.krs"), sek);
}

// A tail is kept up to 1 MiB. Past it nothing of the file is read: a rate
// file made huge and almost all hole (truncate -s 100G) is left as it is,
// the save changes none of the files and says why, and the disk holds no
// more than before.
TEST(RateFiles, ATailPastItsBoundIsNotReadAndTheTableStaysAsItIs)
{
#ifdef _WIN32
    GTEST_SKIP() << "a file of 100 GiB that is almost all hole is POSIX's: NTFS would give it the room";
#else
    Harness h;
    const fs::path nkr = h.dir.path() / "Nkrkurs.krs";
    h.dir.write("Nkrkurs.krs", "6.5       ");
    h.dir.write("dkkurs.krs", "5.5       " + std::string(rateTailBound, 'x')); // just within
    h.dir.write("svkurs.krs", "9.1       ");
    if (::truncate(nkr.c_str(), 100LL << 30) != 0) GTEST_SKIP() << "no 100 GiB file on this file system";
    struct stat before {};
    ASSERT_EQ(::stat(nkr.c_str(), &before), 0);
    h.start();
    EXPECT_EQ(h.text("Text13"), "6.5       ");
    h.run("type:Text13:7 yes click:Command16");
    ASSERT_EQ(h.boxes.shown.size(), 2u);
    EXPECT_EQ(h.boxes.shown[1].text, "Kan ikke lagre kursene i nkrkurs.krs.\r\nnkrkurs.krs er større enn 1 MiB, mer enn en "
                                     "kursfil kan være, og blir stående som den er.\r\nIngen av kursfilene er endret. "
                                     "Kursene i feltene gjelder til programmet avsluttes.");
    struct stat after {};
    ASSERT_EQ(::stat(nkr.c_str(), &after), 0);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_blocks, before.st_blocks) << "no more of the disk in use";
    EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, not a copy";
    EXPECT_EQ(h.dir.read("svkurs.krs"), "9.1       ");

    // Cut back to within the bound, the same save goes through, tail kept.
    ASSERT_EQ(::truncate(nkr.c_str(), rateRecordLength + rateTailBound), 0);
    h.run("yes click:Command16");
    ASSERT_EQ(h.boxes.shown.size(), 3u);
    EXPECT_EQ(fs::file_size(nkr), static_cast<std::uintmax_t>(rateRecordLength + rateTailBound));
    EXPECT_EQ(h.dir.read("Nkrkurs.krs").substr(0, 10), "7         ");
    EXPECT_EQ(h.dir.read("dkkurs.krs"), "5.5       " + std::string(rateTailBound, 'x'));
#endif
}
