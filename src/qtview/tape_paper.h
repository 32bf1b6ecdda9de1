// SPDX-License-Identifier: GPL-3.0-or-later
// The tape on paper, through Qt's own print support: the print dialog and
// QPrinter; a save dialog offering the formats of tape/tape_formats: PDF,
// drawn here (QPdfWriter), and the files the core writes.
// Every file is written into a new file beside the chosen one
// (common/file_beside), which takes its place only once it is whole, so a
// save that fails or is stopped leaves nothing under the chosen name; a
// symbolic link, or a chain of them, leads to the file that is replaced.
//
// Paper looks like a till roll: one narrow column of a monospaced font,
// the lines exactly as the tape holds them (a line wider than the roll
// goes on in the next row), the heading atop each page and its number at
// the foot. A saved PDF is a roll 80 mm wide; a print goes on whatever
// paper the printer has, the roll down its middle.
//
// A long tape is written a page (or a block of lines) at a time behind a
// window-modal progress dialog with "Avbryt": the window keeps drawing,
// and nothing can change the tape while it is being read.
#pragma once

#include "tape/tape_formats.h"
#include "tape/tape_output.h"
#include "tape/tape_xlsx.h"

#include <QDir>
#include <QString>

#include <cstdint>
#include <functional>

class QPrinter;
class QWidget;

namespace valkalk {

struct SaveTarget {
    QString path; // empty: the user said no
    // Nothing: a type the user typed that the tape is never saved as.
    const TapeFormat* format = &tapeFormats().front();
};

class QtTapeOutput : public TapeOutput {
public:
    void setParent(QWidget* parent) { parent_ = parent; }
    TapeResult print(const TapeDocument& doc) override;
    TapeResult save(const TapeDocument& doc) override;

    // Qt's save dialog, in the offered file's folder, offering its name
    // with each format's ending.
    static SaveTarget askForTarget(QWidget* parent, const QString& offered);
    // What a name chosen under a filter is saved as (see askForTarget).
    static SaveTarget targetFor(QString path, const QString& filter);
    // Qt's print dialog, offering that file to print to; false when the
    // user said no.
    static bool askForPrinter(QPrinter& printer, QWidget* parent, const QString& offered);

    // What stands for the dialogs: tests answer them without a user and
    // let the rest run for real.
    std::function<SaveTarget(QWidget* parent, const QString& offered)> chooseTarget = askForTarget;
    std::function<bool(QPrinter& printer, QWidget* parent, const QString& offered)> setUpPrinter = askForPrinter;
    // Where the dialogs start: the working folder, then wherever the last
    // tape of this run went (a print to a printer: that printer).
    QString startFolder() const { return folder_; }
    // A tape this long or shorter is written at once, too quick to show
    // progress for; a longer one in steps behind the progress dialog. Text
    // and spreadsheets go some fifty times faster than pages (a 32767-line
    // tape: some 10 to 30 ms against half a second).
    int linesAtOnce = 2000;
    int textLinesAtOnce = 100000;
    // A workbook's sheet holds this many rows below its header; a longer
    // tape goes on in the next sheet.
    std::int64_t rowsPerSheet = TapeWorkbook::maxRowsPerSheet;

private:
    QString offer(const TapeDocument& doc, const QString& type) const;

    QWidget* parent_ = nullptr;
    QString folder_ = QDir::currentPath();
    QString lastPrinter_;        // the last print's, when it went to a printer
    bool printedToFile_ = false; // the last print went to a file
};

} // namespace valkalk
