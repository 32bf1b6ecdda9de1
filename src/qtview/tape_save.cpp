// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the tape: Qt's save dialog with a filter for each of the tape's
// formats, the core's writer of the format chosen, or the pages as a PDF.
#include "qtview/tape_paper.h"

#include "common/file_beside.h"
#include "common/titles.h"
#include "qtview/qt_text.h"
#include "qtview/tape_steps.h"
#include "tape/tape_formats.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>

namespace valkalk {

using namespace paper;

namespace {

// A writer of the core's as the steps of a save.
class WriterSteps : public Steps {
public:
    explicit WriterSteps(TapeFileWriter& writer) : writer_(writer) {}
    bool step() override { return writer_.step(); }
    std::int64_t linesDone() const override { return writer_.linesDone(); }
    bool failed() const override { return writer_.failed(); }

private:
    TapeFileWriter& writer_;
};

// The core's writers on the new file: its own writes, which keep why one
// failed, and reads back through its descriptor, never by its name.
class BesideSink final : public ByteSink {
public:
    explicit BesideSink(FileBeside& file) : file_(file), reader_(file.fd()) {}
    bool write(std::string_view bytes) override
    {
        if (!file_.write(bytes.data(), bytes.size())) return false;
        written_ += bytes.size();
        return true;
    }
    bool readBack(std::uint64_t offset, char* into, std::size_t size) override { return reader_.readBack(offset, into, size); }
    std::uint64_t written() const override { return written_; }

private:
    FileBeside& file_;
    DescriptorSink reader_;
    std::uint64_t written_ = 0;
};

} // namespace

SaveTarget QtTapeOutput::askForTarget(QWidget* parent, const QString& offered)
{
    const QFileInfo offer(offered);
    QFileDialog dialog(parent, QStringLiteral("Lagre strimmelen som"), offer.absolutePath());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const TapeFormat& f : tapeFormats()) filters << QString::fromUtf8(f.filter);
    dialog.setNameFilters(filters);
    // The name goes without its type, which the chosen filter adds.
    dialog.setDefaultSuffix(QLatin1String(tapeFormats().front().suffix));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        for (const TapeFormat& f : tapeFormats())
            if (filter == QString::fromUtf8(f.filter)) dialog.setDefaultSuffix(QLatin1String(f.suffix));
    });
    dialog.selectFile(offer.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return targetFor(dialog.selectedFiles().constFirst(), dialog.selectedNameFilter());
}

SaveTarget QtTapeOutput::targetFor(QString path, const QString& filter)
{
    // The name decides: a type typed with it wins over the filter, a name
    // without one gets the filter's, and any other type is no type of ours.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (!suffix.isEmpty()) return {path, tapeFormatFor(suffix.toStdString())};
    for (const TapeFormat& f : tapeFormats())
        if (filter == QString::fromUtf8(f.filter)) {
            if (!path.endsWith('.')) path += '.';
            return {path + QLatin1String(f.suffix), &f};
        }
    const TapeFormat& first = tapeFormats().front();
    return {path + '.' + QLatin1String(first.suffix), &first};
}

TapeResult QtTapeOutput::save(const TapeDocument& doc)
{
    const SaveTarget target = chooseTarget(parent_, offer(doc, ""));
    backToWindow(parent_);
    TapeResult r {TapeOutcome::Cancelled, shown(target.path).toStdString()};
    if (target.path.isEmpty()) return r;
    if (!target.format) {
        r.outcome = TapeOutcome::NoSuchType;
        return r;
    }

    FileBeside file(pathOf(target.path));
    if (!file.make()) {
        tellWhy(r, TapeOutcome::NotOpened, file);
        return r;
    }
    const QString title = QString::fromUtf8(title::saveTape);
    const std::string label = "Lagrer strimmelen …";
    bool whole = false, failed = false;
    if (target.format->writer) {
        BesideSink sink(file);
        const auto writer = target.format->writer(doc, sink, {.rowsPerSheet = rowsPerSheet});
        WriterSteps steps(*writer);
        whole = runSteps(steps, &file, doc.lineCount, textLinesAtOnce, parent_, title, label);
        failed = whole && !writer->finish();
    } else {
        BesideDevice out(file);
        QPdfWriter writer(&out);
        writer.setTitle(qs(doc.title));
        writer.setCreator(QStringLiteral("valkalk"));
        writer.setPageSize(QPageSize(QSizeF(80, 297), QPageSize::Millimeter, QStringLiteral("Strimmel")));
        writer.setPageMargins(QMarginsF(4, 8, 4, 8), QPageLayout::Millimeter);
        QPainter painter(&writer);
        RollPages pages(doc, painter, [](int) { return true; });
        whole = runSteps(pages, &file, doc.lineCount, linesAtOnce, parent_, title, label);
        painter.end();
    }
    backToWindow(parent_);
    if (!whole) return r; // stopped by the user: the new file goes, nothing is kept
    if (!failed && !file.failed() && file.commit()) {
        r.outcome = TapeOutcome::Done;
        folder_ = QFileInfo(target.path).absolutePath();
    } else {
        tellWhy(r, TapeOutcome::NotWritten, file);
    }
    return r;
}

} // namespace valkalk
