// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtview/tape_paper.h"

#include "common/file_beside.h"
#include "common/titles.h"
#include "qtview/qt_services.h"
#include "qtview/qt_text.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPageRanges>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

#include <optional>

namespace valkalk {

namespace {

// One piece of work done in steps: a page, or a block of lines.
class Steps {
public:
    virtual ~Steps() = default;
    virtual bool step() = 0; // false once everything is written
    virtual std::int64_t linesDone() const = 0;
    virtual bool failed() const { return false; } // a write went wrong: stop
};

// A till roll's pages on a painter that is already at work on a paged
// device, one page a step. Pages outside what the printer was asked for
// are laid out but not drawn, so the numbers stay those of the whole roll.
class RollPages : public Steps {
public:
    RollPages(const TapeDocument& doc, QPainter& painter, std::function<bool(int page)> wanted)
        : doc_(doc), painter_(painter), wanted_(std::move(wanted))
    {
        QFont font(QStringLiteral("Liberation Mono"));
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
        font.setPointSizeF(10);
        painter_.setFont(font);
        bold_ = font;
        bold_.setBold(true);

        const QFontMetricsF fm(font, painter_.device());
        ascent_ = fm.ascent();
        lineHeight_ = fm.lineSpacing();
        const qreal charWidth = fm.horizontalAdvance(QLatin1Char('0'));
        const QPaintDevice* device = painter_.device();
        const qreal width = device->width(), height = device->height();
        chars_ = qMax(1, qMin(rollChars, static_cast<int>(width / charWidth)));
        left_ = (width - chars_ * charWidth) / 2;
        right_ = left_ + chars_ * charWidth;
        // The heading as it is now, as the first page is laid out.
        if (doc_.heading) heading_ = doc_.heading();
        headingRows_ = 0;
        for (const std::string& h : heading_) headingRows_ += static_cast<int>(pieces(qs(h)).size());
        bottom_ = height;
        const qreal body = height - (headingRows_ + 1) * lineHeight_ - 2 * lineHeight_;
        bodyRows_ = qMax(1, static_cast<int>(body / lineHeight_));
    }

    bool step() override
    {
        ++page_;
        const bool ink = wanted_(page_);
        if (ink) {
            if (inked_++ > 0) static_cast<QPagedPaintDevice*>(painter_.device())->newPage();
            drawFrame();
        }
        qreal y = (headingRows_ + 1) * lineHeight_;
        for (int row = 0; row < bodyRows_ && more(); ++row, y += lineHeight_) {
            const QString text = nextRow();
            if (ink) painter_.drawText(QPointF(left_, y + ascent_), text);
        }
        return more();
    }
    std::int64_t linesDone() const override { return next_; }

private:
    // 32 characters of 10 point: a roll 80 mm wide, margins included.
    static constexpr int rollChars = 32;

    // A text in rows of the roll's width; an empty one is one empty row.
    QStringList pieces(const QString& text) const
    {
        QStringList rows;
        for (qsizetype at = 0; at < text.size(); at += chars_) rows << text.mid(at, chars_);
        if (rows.isEmpty()) rows << QString();
        return rows;
    }
    bool more() const { return !pending_.isEmpty() || next_ < doc_.lineCount; }
    QString nextRow()
    {
        if (pending_.isEmpty()) pending_ = pieces(qs(doc_.line(next_++)));
        return pending_.takeFirst();
    }
    void drawFrame()
    {
        painter_.save();
        painter_.setFont(bold_);
        qreal y = 0;
        for (const std::string& h : heading_)
            for (const QString& row : pieces(qs(h))) {
                painter_.drawText(QPointF(left_, y + ascent_), row);
                y += lineHeight_;
            }
        painter_.restore();
        painter_.save();
        painter_.setPen(QPen(Qt::black, lineHeight_ / 20));
        const qreal rule = y + lineHeight_ / 2;
        painter_.drawLine(QPointF(left_, rule), QPointF(right_, rule));
        painter_.restore();
        const QRectF foot(left_, bottom_ - lineHeight_, right_ - left_, lineHeight_);
        painter_.drawText(foot, Qt::AlignRight | Qt::AlignBottom, qs(doc_.pageLabel(page_)));
    }

    const TapeDocument& doc_;
    QPainter& painter_;
    std::function<bool(int)> wanted_;
    QFont bold_;
    std::vector<std::string> heading_;
    qreal ascent_ = 0, lineHeight_ = 0, left_ = 0, right_ = 0, bottom_ = 0;
    int chars_ = rollChars, headingRows_ = 0, bodyRows_ = 1;
    int page_ = 0, inked_ = 0;
    std::int64_t next_ = 0;
    QStringList pending_; // the rest of a line wider than the roll
};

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

// Runs the steps to their end, to a failed write into file, or until the
// user stops them: false then. A short tape at once; a long one behind a
// window-modal progress dialog, up from the first step on, which lets the
// window draw between steps and takes all its input.
bool runSteps(Steps& steps, const FileBeside* file, std::int64_t lines, std::int64_t linesAtOnce, QWidget* parent,
              const QString& title, const std::string& label)
{
    auto failed = [&] { return steps.failed() || (file && file->failed()); };
    if (lines <= linesAtOnce) {
        while (steps.step() && !failed()) {}
        return true;
    }
    QtProgress progress(title, 0);
    progress.setParent(parent);
    progress.step(label, 0, lines);
    for (bool more = true; more;) {
        more = steps.step() && !failed();
        if (!progress.step(label, steps.linesDone(), lines)) return false; // draws, hears "Avbryt"
    }
    return true;
}

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// Without a window manager no window is active once a dialog has gone.
void backToWindow(QWidget* parent)
{
    if (parent) parent->activateWindow();
}

std::filesystem::path pathOf(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Qt's writers (QPdfWriter, the text and CSV lines) on the new file's own
// descriptor: what they write never goes by a name, and a write that
// fails is kept with its reason, which Qt's PDF engine would not tell.
class BesideDevice : public QIODevice {
public:
    explicit BesideDevice(FileBeside& file) : file_(file) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 n) override
    {
        if (file_.failed() || !file_.write(data, static_cast<std::size_t>(n))) return -1;
        return n;
    }

private:
    FileBeside& file_;
};

// What the user is told of a file that was not made or not written.
void tellWhy(TapeResult& r, TapeOutcome outcome, const FileBeside& file)
{
    r.outcome = outcome;
    r.error = file.error();
    r.refusedLink = file.refusedLink();
    r.newFileTaken = file.replaced();
}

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

QString QtTapeOutput::offer(const TapeDocument& doc, const QString& type) const
{
    return QDir(folder_).filePath(qs(doc.fileStem) + type);
}

} // namespace valkalk
