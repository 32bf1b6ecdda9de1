// SPDX-License-Identifier: GPL-3.0-or-later
// Printing the tape: Qt's print dialog, to a printer or to a PDF file.
#include "qtview/tape_paper.h"

#include "common/file_beside.h"
#include "common/titles.h"
#include "qtview/qt_text.h"
#include "qtview/tape_steps.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPageRanges>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

namespace valkalk {

using namespace paper;

bool QtTapeOutput::askForPrinter(QPrinter& printer, QWidget* parent, const QString& offered)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QString::fromUtf8(title::printTape));
    // Printing to a file offers the folder the last tape went to. (Qt's
    // own offer is the working folder only when it lies in the home.)
    if (auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename")); file && printer.outputFileName().isEmpty())
        file->setText(offered);
    return dialog.exec() == QDialog::Accepted;
}

TapeResult QtTapeOutput::print(const TapeDocument& doc)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(qs(doc.title));
    printer.setCreator(QStringLiteral("valkalk"));
    printer.setPageMargins(QMarginsF(10, 12, 10, 12), QPageLayout::Millimeter);
    if (!lastPrinter_.isEmpty())
        printer.setPrinterName(lastPrinter_);
    else if (printedToFile_)
        printer.setOutputFileName(offer(doc, ".pdf")); // to a file again, where the last went
    const bool chosen = setUpPrinter(printer, parent_, offer(doc, ".pdf"));
    backToWindow(parent_);
    const QString target = printer.outputFileName();
    TapeResult r {TapeOutcome::Cancelled, shown(target).toStdString()};
    if (!chosen) return r;

    const bool someRange = printer.printRange() == QPrinter::PageRange && !printer.pageRanges().isEmpty();
    const QPageRanges ranges = printer.pageRanges();
    auto wanted = [&](int page) { return !someRange || ranges.contains(page); };
    if (target.isEmpty()) {
        QPainter painter;
        if (!painter.begin(&printer)) {
            r.outcome = TapeOutcome::NotPrinted;
            return r;
        }
        RollPages pages(doc, painter, wanted);
        const bool whole = runSteps(pages, nullptr, doc.lineCount, linesAtOnce, parent_, QString::fromUtf8(title::printTape),
                                    "Skriver ut strimmelen …");
        // Qt's print engines cannot take back a job begun: a stopped print
        // sends the pages drawn so far.
        if (!whole) printer.abort();
        const bool ended = painter.end();
        backToWindow(parent_);
        if (!whole) return r;
        r.outcome = ended && printer.printerState() != QPrinter::Error ? TapeOutcome::Done : TapeOutcome::NotPrinted;
        if (r.outcome == TapeOutcome::Done) {
            printedToFile_ = false;
            lastPrinter_ = printer.printerName();
        }
        return r;
    }

    // A print to a file is a PDF of the printer's pages, written into a new
    // file beside the chosen one through its own descriptor (Qt's printer
    // would open the file by its name), which takes the chosen one's place
    // only once it is whole.
    FileBeside file(pathOf(target));
    if (!file.make()) {
        tellWhy(r, TapeOutcome::NotOpened, file);
        return r;
    }
    bool whole = false;
    {
        BesideDevice out(file);
        QPdfWriter writer(&out);
        writer.setPageLayout(printer.pageLayout());
        writer.setResolution(printer.resolution());
        writer.setPdfVersion(printer.pdfVersion());
        writer.setTitle(printer.docName());
        writer.setCreator(printer.creator());
        QPainter painter;
        if (!painter.begin(&writer)) {
            tellWhy(r, TapeOutcome::NotWritten, file);
            return r;
        }
        RollPages pages(doc, painter, wanted);
        whole = runSteps(pages, &file, doc.lineCount, linesAtOnce, parent_, QString::fromUtf8(title::printTape),
                         "Skriver ut strimmelen …");
        painter.end();
    }
    backToWindow(parent_);
    if (!whole) return r; // stopped: the new file goes
    if (!file.failed() && file.commit()) {
        r.outcome = TapeOutcome::Done;
        printedToFile_ = true;
        lastPrinter_.clear();
        folder_ = QFileInfo(target).absolutePath();
    } else {
        tellWhy(r, TapeOutcome::NotWritten, file);
    }
    return r;
}

QString QtTapeOutput::offer(const TapeDocument& doc, const QString& type) const
{
    return QDir(folder_).filePath(qs(doc.fileStem) + type);
}

} // namespace valkalk
