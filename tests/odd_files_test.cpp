// SPDX-License-Identifier: GPL-3.0-or-later
// A FIFO, a socket or a device under the name of a journal, of Fkonf.dat
// or of a rate file is never read or written: start-up goes on as for a
// journal that cannot be opened, without a word; what cannot be done
// later is told with the file's name; nothing else in the folder changes.
// Each case runs in a child that is ended if it hangs.
#include "journal/journal.h"
#include "support/child.h"
#include "support/rate_files.h"
#include "support/scenario.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <gtest/gtest.h>

using namespace valkalk;
using namespace valkalk::test;
namespace fs = std::filesystem;

#ifndef _WIN32
namespace {

const std::string notRegular = "Dette er ikke en vanlig fil, men en enhet, et rør eller en sokkel.";

struct OddRow {
    const char* name;              // what stands for a file
    const char* fkonf;             // Fkonf.dat before start-up, if any
    const char* actions;           // after start-up
    std::string box;               // the one warning they show
    const char* counter;           // Text2 afterwards: none where the journal could not be counted
    std::vector<std::string> made; // files the actions make beside start-up's
};

std::string rateBox(const std::string& file)
{
    return "Kan ikke lagre kursene i " + file + ".\r\n" + notRegular +
           "\r\nIngen av kursfilene er endret. Kursene i feltene gjelder til programmet avsluttes.";
}

const std::vector<OddRow>& oddRows()
{
    static const std::vector<OddRow> rows = [] {
        // clang-format off
        std::vector<OddRow> r = {
            {"forste.dad", nullptr, "5 +",
             "Kan ikke skrive til journalfilen forste.dad.\r\n" + notRegular + "\r\nPosteringen er ikke lagret.", "", {}},
            {"andre.dad", "1\r\n", "5 +",
             "Kan ikke skrive til journalfilen andre.dad.\r\n" + notRegular + "\r\nPosteringen er ikke lagret.", "", {}},
            // Chosen from the list: refused before Fkonf.dat is written,
            // and the journal and the counter stay as they were.
            {"andre.dad", nullptr, "pick:1", "Kan ikke lese journalfilen andre.dad.\r\n" + notRegular, "1", {}},
            {"Fkonf.dat", nullptr, "pick:1",
             "Kan ikke lagre valget av journalfil i Fkonf.dat.\r\n" + notRegular +
                 "\r\nValget gjelder til programmet avsluttes; ved neste start gjelder det forrige valget.",
             "0", {"andre.dad"}},
        };
        // clang-format on
        static const std::vector<std::string> rates = rateFiles(RateNames::AsSaved, RateOrder::Save);
        for (const std::string& rate : rates) r.push_back({rate.c_str(), nullptr, "yes click:Command16", rateBox(rate), "1", {}});
        return r;
    }();
    return rows;
}

bool sameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// What the folder holds afterwards: start-up's files, the odd entry in
// place of the file of its name, and what the actions made.
std::vector<std::string> expectedNames(const OddRow& row)
{
    std::vector<std::string> names = rateFiles(RateNames::AsOpened, RateOrder::Table);
    names.push_back(row.fkonf ? "andre.dad" : "forste.dad");
    if (row.fkonf) names.push_back("Fkonf.dat");
    names.insert(names.end(), row.made.begin(), row.made.end());
    std::erase_if(names, [&](const std::string& n) { return sameIgnoringCase(n, row.name); });
    names.push_back(row.name);
    std::sort(names.begin(), names.end());
    return names;
}

fs::file_type typeOf(OddFile kind)
{
    switch (kind) {
    case OddFile::Fifo: return fs::file_type::fifo;
    case OddFile::Socket: return fs::file_type::socket;
    default: return fs::file_type::symlink;
    }
}

} // namespace
#endif

TEST(OddFiles, AreNeverOpenedAndNamedWhenSomethingCannotBeDone)
{
#ifdef _WIN32
    GTEST_SKIP() << "FIFOs, sockets and links to /dev are POSIX's (WindowsFiles.DeviceNames... holds the point there)";
#else
    for (OddFile kind : {OddFile::Fifo, OddFile::Socket, OddFile::DevNull, OddFile::DevZero}) {
        for (const OddRow& row : oddRows()) {
            SCOPED_TRACE(std::string(oddFileName(kind)) + " as " + row.name + ", " + row.actions);
            Harness h;
            h.dir.makeOdd(row.name, kind);
            if (row.fkonf) h.dir.write("Fkonf.dat", row.fkonf);
            const std::string verdict = inChild(
                [&]() -> std::string {
                    h.start();
                    CHECK_IN_CHILD(h.boxes.shown.empty());
                    const bool selected = std::string(row.name) == (row.fkonf ? "andre.dad" : "forste.dad");
                    CHECK_IN_CHILD(h.text("Text2") == (selected ? "" : "1"));
                    CHECK_IN_CHILD(h.tape().size() == 1);
                    const std::string journal = h.text("Combo1");
                    h.run(row.actions);
                    std::vector<std::string> warnings;
                    for (const ShownBox& b : h.boxes.shown)
                        if (b.buttons == BoxButtons::Ok) warnings.push_back(b.text);
                    if (warnings != std::vector<std::string> {row.box})
                        return "warnings: " + std::to_string(warnings.size()) +
                               (warnings.empty() ? "" : " '" + warnings.back() + "'");
                    CHECK_IN_CHILD(h.text("Text2") == row.counter);
                    if (std::string(row.actions) == "pick:1" && row.box.starts_with("Kan ikke lese"))
                        CHECK_IN_CHILD(h.text("Combo1") == journal);
                    return "";
                },
                false, 10);
            EXPECT_EQ(verdict, "");
            EXPECT_EQ(fs::symlink_status(h.dir.path() / row.name).type(), typeOf(kind));
            EXPECT_EQ(h.dir.names(), expectedNames(row));
        }
    }
#endif
}
