// SPDX-License-Identifier: GPL-3.0-or-later
#include "tape/tape_menu.h"

#include "common/dates.h"
#include "common/file_resolve.h"
#include "common/titles.h"
#include "help/notices.h"
#include "tape/tape_formats.h"

#include <cerrno>

namespace valkalk {

namespace {

// A journal's name as part of a file name the save offers: its type
// dropped, and whatever a file name must not hold (a typed name may hold
// anything) made a "_".
std::string nameForFile(std::string name)
{
    // Only the last dot counts, and one in first place is kept as part of the name: "a.b.txt"
    // becomes "a.b" and then "a_b", while ".txt" becomes "_txt".
    if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.erase(dot);
    for (char& ch : name) {
        const auto u = static_cast<unsigned char>(ch);
        // Bytes from 0x80 up belong to UTF-8 characters of several bytes. Letting them through
        // keeps a name such as "år" whole, where a "_" for each byte would spoil it.
        const bool fine = u >= 0x80 || (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                          ch == '-' || ch == '_';
        if (!fine) ch = '_';
    }
    return name;
}

} // namespace

// The controls are held as plain pointers and the services by reference: the menu owns none of
// them, and they must outlive it.
TapeMenu::TapeMenu(Control* tape, std::vector<Control*> rows, std::function<std::string()> journalName, Clock& clock,
                   MessageBoxes& boxes, NoticeLines& notices)
    : tape_(tape), rows_(std::move(rows)), journalName_(std::move(journalName)), clock_(clock), boxes_(boxes), notices_(notices)
{}

void TapeMenu::copyText(const std::string& text)
{
    if (clipboard) clipboard->setText(text);
}

// Nothing else tells where a tape went.
void TapeMenu::sayWhereItWent(const TapeResult& r)
{
    // A tape that is done but has no path, as when it went to a printer, leaves the notice line as
    // it was.
    if (r.outcome != TapeOutcome::Done || r.where.empty()) return;
    notices_.tellBelow(savedNotice + r.where);
}

// Only the line count, the names and the file name's date are settled here. The lines themselves
// are read from the control when the document's user asks for them, so the control must outlive
// the document and keep its lines until the output is through.
TapeDocument TapeMenu::document() const
{
    const LocalTime t = clock_.now();
    const std::string journal = journalName_();
    TapeDocument d;
    d.title = "Strimmel fra " + journal;
    d.journal = journal;
    // Asks the clock anew at each call, so the heading's time is that of the output and not of the
    // menu choice. The journal's name is copied in, but the clock is held by reference.
    d.heading = [&clock = clock_, journal] {
        const LocalTime now = clock.now();
        return std::vector<std::string> {"Journal: " + journal, "Dato: " + dottedDate(now.year, now.month, now.day) + " kl. " +
                                                                    clockTime(now.hour, now.minute, now.second)};
    };
    // A journal "kasse 1.txt" gives "strimmel-kasse_1-" and the date; a journal without a name
    // gives "strimmel-" and the date, with no doubled hyphen.
    const std::string stem = nameForFile(journal);
    d.fileStem = "strimmel-" + (stem.empty() ? "" : stem + "-") + sortableDate(t.year, t.month, t.day);
    d.lineCount = tape_->lines.count();
    d.line = [tape = tape_](std::int64_t i) { return tape->lines.line(i); };
    d.pageLabel = [](int page) { return "Side " + std::to_string(page); };
    return d;
}

// A line number outside the tape, such as -1, leaves the clipboard as it was.
void TapeMenu::copyLine(std::int64_t line)
{
    if (line >= 0 && line < tape_->lines.count()) copyText(tape_->lines.line(line));
}

void TapeMenu::copyTape(std::size_t maxBytes)
{
    std::string text;
    for (std::int64_t i = 0; i < tape_->lines.count(); ++i) {
        text += tape_->lines.line(i) + "\n";
        // Checked after each line, so the text never grows past the limit by more than one line,
        // and a refusal comes before the clipboard is touched. With a limit of 10 bytes, two lines
        // of four characters (5 bytes each with the line feed) are copied and a third is refused.
        if (text.size() > maxBytes) {
            boxes_.warn("Strimmelen er for lang til å kopieres.\r\nLagre den som tekst i stedet.", "Kopier strimmelen");
            return;
        }
    }
    copyText(text);
}

namespace {

// Why a file of the tape was not made, in the user's words: only what is
// known. "Full" is said only when the system said so.
std::string whyNotWritten(const TapeResult& r)
{
    // A refused link and a lost new file are told first, whatever error number came with them,
    // since they say more than the number would.
    if (!r.refusedLink.empty()) return linkProblem(r.refusedLink);
    if (r.newFileTaken) return "Den nye filen ved siden av ble tatt bort eller byttet ut av noen andre mens den ble skrevet.";
    switch (r.error) {
    // No error number from the system: the outcome alone tells whether the file was never opened
    // or was left unfinished.
    case 0: return r.outcome == TapeOutcome::NotOpened ? "Filen kunne ikke lages der." : "Filen ble ikke skrevet ferdig.";
    case ENOSPC:
#ifdef EDQUOT
    // Not every platform defines this one, and a used-up quota gets the same words as a full disk.
    case EDQUOT:
#endif
        return "Disken er full.";
    case EFBIG: return "Filen ble større enn grensen systemet setter for filstørrelse.";
    case ENOENT:
    case ENOTDIR: return "Mappen finnes ikke.";
    case EACCES:
    case EPERM: return "Programmet får ikke skrive der.";
    case EROFS: return "Disken er skrivebeskyttet.";
    case EISDIR: return "Det finnes en mappe med dette navnet.";
    case ENXIO: return "Dette er ikke en vanlig fil, men en enhet, et rør eller en sokkel.";
    case ELOOP: return "Navnet fører gjennom for mange lenker.";
    case EIO: return "Disken meldte en feil.";
    default: return "Systemet meldte feil nummer " + std::to_string(r.error) + ".";
    }
}

} // namespace

void TapeMenu::print()
{
    if (!output) return;
    const TapeResult r = output->print(document());
    sayWhereItWent(r); // printed to a file
    // A user who cancelled knows it already, so only a real failure goes on to the warning.
    if (r.outcome == TapeOutcome::Done || r.outcome == TapeOutcome::Cancelled) return;
    // Printed to a file (the print dialog offers PDF), or to a printer.
    boxes_.warn(r.where.empty() ? "Strimmelen ble ikke skrevet ut.\r\nSkriveren tok ikke imot utskriften."
                                : "Strimmelen ble ikke skrevet ut til " + r.where + ".\r\n" + whyNotWritten(r) +
                                      "\r\nIngen fil er laget eller endret.",
                title::printTape);
}

void TapeMenu::save()
{
    if (!output) return;
    const TapeResult r = output->save(document());
    sayWhereItWent(r);
    if (r.outcome == TapeOutcome::Done || r.outcome == TapeOutcome::Cancelled) return;
    // For a type the tape has no format for, the answer is the list of formats, built from the
    // table so that it follows the table's rows.
    const std::string why = r.outcome == TapeOutcome::NoSuchType ? onlySavedAs() : whyNotWritten(r);
    boxes_.warn("Kan ikke lagre strimmelen i " + r.where + ".\r\n" + why + "\r\nIngen fil er laget eller endret.",
                title::saveTape);
}

// Replaces the controls' actions, so binding twice doubles nothing. The actions hold this object's
// address: it must stay in place for as long as the controls can call them.
void TapeMenu::bind()
{
    tape_->contextActions = {
        {copyLineCaption, [this](std::int64_t line) { copyLine(line); }, true, true},
        {copyTapeCaption, [this](std::int64_t) { copyTape(); }},
        {printTapeCaption, [this](std::int64_t) { print(); }},
        {saveTapeCaption, [this](std::int64_t) { save(); }},
    };
    // Each action holds its own row's pointer and reads the text when chosen, so it copies what
    // the row holds then, not what it held at binding.
    for (Control* row : rows_)
        row->contextActions = {{copyRowCaption, [this, row](std::int64_t) { copyText(row->text); }, false, true}};
}

} // namespace valkalk
