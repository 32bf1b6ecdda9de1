// SPDX-License-Identifier: GPL-3.0-or-later
#include "tape/tape_menu.h"

#include "common/titles.h"
#include "mainwindow/main_window.h"

#include <cstdio>

namespace valkalk {

namespace {

std::string twoDigits(int n)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n % 100);
    return buf;
}

std::string fourDigits(int n)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04d", n % 10000);
    return buf;
}

// A journal's name as part of a file name the save offers: its type
// dropped, and whatever a file name must not hold (a typed name may hold
// anything) made a "_".
std::string nameForFile(std::string name)
{
    if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.erase(dot);
    for (char& ch : name) {
        const auto u = static_cast<unsigned char>(ch);
        const bool fine = u >= 0x80 || (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                          ch == '-' || ch == '_';
        if (!fine) ch = '_';
    }
    return name;
}

void copyText(MainWindow& w, const std::string& text)
{
    if (w.clipboard) w.clipboard->setText(text);
}

// Nothing else tells where a tape went.
void sayWhereItWent(MainWindow& w, const TapeResult& r)
{
    if (r.outcome != TapeOutcome::Done || r.where.empty()) return;
    w.enable(w.lowerNotice, true);
    w.set(w.lowerNotice, savedNotice + r.where);
}

} // namespace

TapeDocument tapeDocument(MainWindow& w)
{
    const LocalTime t = w.clock.now();
    const std::string journal = w.journalChooser->text;
    TapeDocument d;
    d.title = "Strimmel fra " + journal;
    d.heading = [&w, journal] {
        const LocalTime now = w.clock.now();
        return std::vector<std::string> {"Journal: " + journal, "Dato: " + twoDigits(now.day) + "." + twoDigits(now.month) + "." +
                                                                    fourDigits(now.year) + " kl. " + twoDigits(now.hour) + ":" +
                                                                    twoDigits(now.minute) + ":" + twoDigits(now.second)};
    };
    const std::string stem = nameForFile(journal);
    d.fileStem = "strimmel-" + (stem.empty() ? "" : stem + "-") + fourDigits(t.year) + "-" + twoDigits(t.month) + "-" +
                 twoDigits(t.day);
    d.lineCount = w.tapeCount();
    d.line = [&w](std::int64_t i) { return w.tapeLine(i); };
    d.pageLabel = [](int page) { return "Side " + std::to_string(page); };
    return d;
}

void copyTapeLine(MainWindow& w, std::int64_t line)
{
    if (line >= 0 && line < w.tapeCount()) copyText(w, w.tapeLine(line));
}

void copyTape(MainWindow& w, std::size_t maxBytes)
{
    std::string text;
    for (std::int64_t i = 0; i < w.tapeCount(); ++i) {
        text += w.tapeLine(i) + "\n";
        if (text.size() > maxBytes) {
            w.boxes.warn("Strimmelen er for lang til å kopieres.\r\nLagre den som tekst i stedet.", "Kopier strimmelen");
            return;
        }
    }
    copyText(w, text);
}

namespace {

// Why a file of the tape was not made, in the user's words.
std::string whyNotWritten(TapeOutcome outcome)
{
    return outcome == TapeOutcome::NotOpened ? "Mappen finnes ikke, eller programmet får ikke skrive der."
                                             : "Disken er full, eller skrivingen ble avbrutt.";
}

} // namespace

void printTape(MainWindow& w)
{
    if (!w.tapeOutput) return;
    const TapeResult r = w.tapeOutput->print(tapeDocument(w));
    sayWhereItWent(w, r); // printed to a file
    if (r.outcome == TapeOutcome::Done || r.outcome == TapeOutcome::Cancelled) return;
    // Printed to a file (the print dialog offers PDF), or to a printer.
    w.boxes.warn(r.where.empty() ? "Strimmelen ble ikke skrevet ut.\r\nSkriveren tok ikke imot utskriften."
                                 : "Strimmelen ble ikke skrevet ut til " + r.where + ".\r\n" + whyNotWritten(r.outcome) +
                                       "\r\nIngen fil er laget eller endret.",
                 title::printTape);
}

void saveTape(MainWindow& w)
{
    if (!w.tapeOutput) return;
    const TapeResult r = w.tapeOutput->save(tapeDocument(w));
    sayWhereItWent(w, r);
    if (r.outcome == TapeOutcome::Done || r.outcome == TapeOutcome::Cancelled) return;
    const std::string why = r.outcome == TapeOutcome::NoSuchType
                                ? "Strimmelen lagres bare som PDF (.pdf), ren tekst (.txt) eller regneark (.csv)."
                                : whyNotWritten(r.outcome);
    w.boxes.warn("Kan ikke lagre strimmelen i " + r.where + ".\r\n" + why + "\r\nIngen fil er laget eller endret.",
                 title::saveTape);
}

void bindTapeMenu(MainWindow& w)
{
    w.tape->contextActions = {
        {copyLineCaption, [&w](std::int64_t line) { copyTapeLine(w, line); }, true},
        {copyTapeCaption, [&w](std::int64_t) { copyTape(w, maxCopiedBytes); }},
        {printTapeCaption, [&w](std::int64_t) { printTape(w); }},
        {saveTapeCaption, [&w](std::int64_t) { saveTape(w); }},
    };
    for (Control* row : {w.displayRows[1], w.displayRows[2], w.displayRows[3], w.displayRows[4], w.displayRows[5], w.displayRows[6], w.displayRows[7], w.resultRow})
        row->contextActions = {{copyRowCaption, [&w, row](std::int64_t) { copyText(w, row->text); }}};
}

} // namespace valkalk
