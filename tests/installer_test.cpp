// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/installer.h"
#include "support/fakes.h"
#include "support/test_paths.h"
#include "window/window_model.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <random>

using namespace valkalk;
using namespace valkalk::test;
namespace fs = std::filesystem;

namespace {

// Checks installing from the copy of a single file up to a whole run into a temporary folder. The
// CopyFile tests compare bytes and examine the plan of blocks that blockPlan gives for a length.
// Most Installer tests share a fixture that fills a source folder with the names from copyList()
// and runs installFiles on a window. A box is answered from a script, so the answer has to be
// queued before installFiles is called. Afterwards the tests look at the boxes, the pointer
// shapes, the folder text and the files on disk.
std::string randomBytes(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    // Keeps the low byte of each number, so zero bytes and line breaks can turn up too. A fixed
    // seed gives the same bytes in each run.
    for (char& c : s) c = static_cast<char>(gen() & 0xFF);
    return s;
}

struct Installer {
    TempDir source, home;
    ScriptedBoxes boxes;
    RecordingPointer pointer;
    // Has to stay below source, boxes and pointer: members are initialised in the order they are
    // declared, and the window is built from those three.
    InstallerWindow w {source.path(), boxes, pointer};
    std::vector<std::string> progress; // what Text2 showed while copying

    Installer()
    {
        // The name is part of the content, so a file copied under another's name shows up as a
        // difference.
        for (const std::string& name : copyList()) source.write(name, "bytes of " + name);
        // The callback holds this fixture's address, so the fixture must stay where it was built
        // while the window can still call it.
        w.targetFolder->onChange = [this] { progress.push_back(w.targetFolder->text); };
    }
    // Nothing creates this folder beforehand, which makes the first install into it a first
    // install.
    std::string target() const { return (home.path() / "valprog").string(); }
    void install(BoxAnswer answer)
    {
        boxes.expect(answer);
        installFiles(w);
    }
};

} // namespace

TEST(CopyFile, EverySizeArrivesByteForByte)
{
    TempDir d;
    unsigned seed = 1;
    // The sizes lie on and around 8, 64, 1024 and 2048, where the choice of block lengths may
    // change. Each seed differs, and dst is reused, so bytes left from the previous size would not
    // match.
    for (size_t n : {0, 1, 7, 8, 9, 63, 64, 65, 127, 1023, 1024, 1025, 2047, 2048, 2049, 5000, 70001}) {
        const std::string bytes = randomBytes(n, seed++);
        d.write("src", bytes);
        ASSERT_TRUE(copyFile(d.path() / "src", d.path() / "dst")) << n;
        EXPECT_EQ(d.read("dst"), bytes) << n;
    }
}

TEST(CopyFile, ALongerDestinationIsCut)
{
    TempDir d;
    d.write("src", "short");
    // Without truncation, 2995 of the old characters would remain after the five new ones.
    d.write("dst", std::string(3000, 'x'));
    EXPECT_TRUE(copyFile(d.path() / "src", d.path() / "dst"));
    EXPECT_EQ(d.read("dst"), "short");
}

TEST(CopyFile, AMissingSourceLeavesNoFile)
{
    TempDir d;
    EXPECT_FALSE(copyFile(d.path() / "nothing", d.path() / "dst"));
    EXPECT_FALSE(d.exists("dst"));
}

TEST(CopyFile, TheBlockSchemeChangesAbove1024Bytes)
{
    // Reduces a plan to its run of block lengths, dropping repeats that follow each other: lengths
    // 8, 8, 1 become 8, 1.
    auto sizes = [](long long length) {
        std::vector<long long> s;
        for (const Block& b : blockPlan(length))
            if (s.empty() || s.back() != b.length) s.push_back(b.length);
        return s;
    };
    EXPECT_EQ(sizes(1024), (std::vector<long long> {64, 8, 1}));
    EXPECT_EQ(sizes(1025), (std::vector<long long> {1024, 64, 8, 1}));
    EXPECT_EQ(blockPlan(1025).front(), (Block {1, 1024}));
    // Positions count from 1 and blocks may overlap: this one covers bytes 3 to 66, all within the
    // first block's 1 to 1024.
    EXPECT_EQ(blockPlan(1025)[1], (Block {3, 64}));
    EXPECT_EQ(blockPlan(0), std::vector<Block> {});
    EXPECT_EQ(blockPlan(3), (std::vector<Block> {{1, 1}, {2, 1}, {3, 1}}));
    // Byte 1 of a 16-byte file lies in a block that would start before it.
    EXPECT_EQ(blockPlan(16).front(), (Block {1, 8}));
    for (long long n = 0; n <= 2100; ++n) {
        // One element more than the length, because index 0 stays unused while positions run from
        // 1 to n.
        std::vector<bool> covered(static_cast<size_t>(n) + 1, false);
        for (const Block& b : blockPlan(n)) {
            ASSERT_GE(b.position, 1);
            // The last byte of a block is position + length - 1: {1, 8} ends at byte 8. Bytes past
            // n do not exist in the source.
            ASSERT_LE(b.position + b.length - 1, n);
            for (long long p = b.position; p < b.position + b.length; ++p) covered[static_cast<size_t>(p)] = true;
        }
        for (long long p = 1; p <= n; ++p) ASSERT_TRUE(covered[static_cast<size_t>(p)]) << n << " byte " << p;
    }
}

TEST(Installer, TheWindowAndItsDefaultFolder)
{
    Installer i;
    EXPECT_EQ(i.w.form.caption, "  Installere program");
    EXPECT_FALSE(i.w.form.canMaximize);
    EXPECT_EQ(i.w.form.get("Command1").text, "Install");
    EXPECT_FALSE(i.w.copying->visible);
    const fs::path def = fs::path(defaultTarget());
    EXPECT_TRUE(def.is_absolute());
    EXPECT_EQ(def.filename(), "valprog");
    // The order the files are copied in, as the medium spells them.
    const std::vector<std::string> expected = {"valkalk",     "libvalkalk_core.so",  "Svkurs.krs", "Dkkurs.krs",
                                               "Nkrkurs.krs", "Chfkurs.krs",         "Eukurs.krs", "Frikurs.krs",
                                               "Tkst.krs",    "libvalkalk_qtview.so"};
    // The order matters beyond this test: element 0 is taken as the program itself when
    // permissions are checked below.
    EXPECT_EQ(copyList(), expected);
}

TEST(Installer, FirstInstallCreatesTheFolderAndCopiesTheList)
{
    Installer i;
    i.w.form.setText(*i.w.targetFolder, i.target());
    // Drops whatever was recorded while the folder was filled in, so the count below belongs to
    // the install alone.
    i.progress.clear();
    i.install(BoxAnswer::Yes);
    ASSERT_EQ(i.boxes.shown.size(), 1u);
    EXPECT_EQ(i.boxes.shown[0].text, "Denne katalog er opprettet:\r\n" + i.target() + "\r\nLegge programmet i denne katalogen?");
    EXPECT_EQ(i.boxes.shown[0].title, "Filkopiering");
    for (const std::string& name : copyList())
        EXPECT_EQ(i.source.read(name), TempDir::readFile(fs::path(i.target()) / name)) << name;
    // Ten file paths, one for each name in the list, and then the bare folder put back at the end.
    ASSERT_EQ(i.progress.size(), 11u);
    EXPECT_EQ(i.progress.front(), i.target() + "/valkalk");
    EXPECT_EQ(i.progress.back(), i.target());
    EXPECT_EQ(i.pointer.shapes.front(), PointerShape::Hourglass);
    EXPECT_EQ(i.pointer.shapes.back(), PointerShape::Default);
}

TEST(Installer, ASecondInstallAsksAgainAndCopiesOnlyOnYes)
{
    Installer i;
    i.w.form.setText(*i.w.targetFolder, i.target());
    i.install(BoxAnswer::Yes);
    TempDir::writeFile(fs::path(i.target()) / "Svkurs.krs", "9.99      "); // saved by valkalk since
    // The folder exists by now, so the question is a different one, and No has to leave the
    // changed rate file alone.
    i.install(BoxAnswer::No);
    EXPECT_EQ(i.boxes.shown.back().text, "Katalogen finnes allerede.\r\nInstallere på nytt?");
    EXPECT_EQ(TempDir::readFile(fs::path(i.target()) / "Svkurs.krs"), "9.99      ");
    i.install(BoxAnswer::Yes);
    EXPECT_EQ(TempDir::readFile(fs::path(i.target()) / "Svkurs.krs"), "bytes of Svkurs.krs");
    EXPECT_EQ(i.w.targetFolder->text, i.target());
}

TEST(Installer, AMissingSourceFileIsNamedAndLeavesNothingBehind)
{
    Installer i;
    // Removed from the source before the install. Tkst.krs comes later in the list, so finding it
    // in the target shows that copying went on past the failure.
    fs::remove(i.source.path() / "Frikurs.krs");
    i.w.form.setText(*i.w.targetFolder, i.target());
    i.install(BoxAnswer::Yes);
    // The first box is the question about the new folder, the second the report of what failed.
    ASSERT_EQ(i.boxes.shown.size(), 2u);
    EXPECT_EQ(i.boxes.shown[1].text, "Disse filene ble ikke kopiert:\r\nFrikurs.krs");
    EXPECT_EQ(i.boxes.shown[1].icon, BoxIcon::Exclamation);
    EXPECT_FALSE(fs::exists(fs::path(i.target()) / "Frikurs.krs"));
    EXPECT_TRUE(fs::exists(fs::path(i.target()) / "Tkst.krs"));
}

TEST(Installer, AFolderThatCannotBeMadeIsReportedAndNothingIsCopied)
{
    TempDir scratch;
    // An ordinary file, used below both as the target itself and as the parent of one.
    scratch.write("fil", "x");
    const std::string file = (scratch.path() / "fil").string();
    // The reasons are the program's one text for each cause.
    // clang-format off
    const struct { std::string folder, why; } cases[] = {
        {"/nonexistent-parent/valprog", fileProblem(File::Status::NotFound)},
        {file, "Det finnes en fil med dette navnet."},
#ifdef _WIN32
        // Windows tells a path below a file as a missing folder.
        {file + "/under", fileProblem(File::Status::NotFound)},
#else
        {file + "/under", "Det finnes en fil med dette navnet."},
#endif
        {"", "Skriv navnet på katalogen."},
    };
    // clang-format on
    for (const auto& c : cases) {
        Installer i;
        i.w.form.setText(*i.w.targetFolder, c.folder);
        // Called directly, with no answer queued, because a folder that cannot be made must lead
        // to a report and not to a question.
        installFiles(i.w);
        ASSERT_EQ(i.boxes.shown.size(), 1u) << c.folder;
        EXPECT_EQ(i.boxes.shown[0].icon, BoxIcon::Exclamation);
        EXPECT_EQ(i.boxes.shown[0].title, "Filkopiering");
        EXPECT_EQ(i.boxes.shown[0].text,
                  "Katalogen \"" + c.folder + "\" kan ikke opprettes.\r\n" + c.why + "\r\nIngenting er kopiert.");
        EXPECT_EQ(i.w.targetFolder->text, c.folder);
    }
}

// A medium of the test's own: the rate files as the build ships them, and
// stand-ins for the program, which is executable, and its two libraries.
TEST(Installer, TheInstalledRatesAreFoundAndTheProgramStaysExecutable)
{
    TempDir medium, home;
    for (const std::string& name : copyList()) {
        // Uses the shipped file where dist has one; the rates read at the end depend on those real
        // contents.
        const fs::path shipped = sourcePath("dist") / name;
        medium.write(name, fs::exists(shipped) ? TempDir::readFile(shipped) : "stand-in for " + name);
    }
    // Mode 0750 gives others nothing, so a copy that merely took common default permissions would
    // differ.
    fs::permissions(medium.path() / copyList()[0], fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    ScriptedBoxes boxes;
    RecordingPointer pointer;
    InstallerWindow w(medium.path(), boxes, pointer);
    const fs::path target = home.path() / "valprog";
    w.form.setText(*w.targetFolder, target.string());
    boxes.expect(BoxAnswer::Yes);
    installFiles(w);
    ASSERT_EQ(boxes.shown.size(), 1u) << boxes.shown.back().text;
    // Compared with what the source file really has, since a platform may keep just part of the
    // bits asked for.
    EXPECT_EQ(fs::status(target / copyList()[0]).permissions(), fs::status(medium.path() / copyList()[0]).permissions());

    // The rate files are found under their capitalised names.
    FixedClock clock;
    // Opens the calculator on the installed folder, so the rates have to be found there under the
    // names the installer wrote.
    auto main = makeWindowModel(target, boxes, clock);
    startUp(*main);
    EXPECT_EQ(main->rate(Currency::Nkr)->text, "10.5      ");
    EXPECT_EQ(main->freeName->text, "GBP       ");
    std::size_t entries = 0;
    // Adds one for each regular file. Ten copied files and the journal give 11; a rate file
    // created under another spelling would make it 12.
    for (auto& e : fs::directory_iterator(target)) entries += e.is_regular_file();
    EXPECT_EQ(entries, copyList().size() + 1) << "the files copied and the first journal; no second rate file";
}
