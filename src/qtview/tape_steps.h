// SPDX-License-Identifier: GPL-3.0-or-later
// What printing and saving the tape share: its pages on a till roll, the
// steps a long piece of work runs in behind a progress dialog, and the new
// file beside the chosen one as Qt's writers see it.
#pragma once

#include "common/file_beside.h"
#include "qtview/qt_services.h"
#include "qtview/qt_text.h"
#include "tape/tape_output.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QIODevice>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace valkalk::paper {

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

// Runs the steps to their end, to a failed write into file, or until the
// user stops them: false then. A short tape at once; a long one behind a
// window-modal progress dialog, up from the first step on, which lets the
// window draw between steps and takes all its input.
inline bool runSteps(Steps& steps, const FileBeside* file, std::int64_t lines, std::int64_t linesAtOnce, QWidget* parent,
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

inline QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// Without a window manager no window is active once a dialog has gone.
inline void backToWindow(QWidget* parent)
{
    if (parent) parent->activateWindow();
}

inline std::filesystem::path pathOf(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Qt's PDF writer on the new file's own descriptor: what it writes never
// goes by a name, and a write that fails is kept with its reason, which
// Qt's PDF engine would not tell.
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
inline void tellWhy(TapeResult& r, TapeOutcome outcome, const FileBeside& file)
{
    r.outcome = outcome;
    r.error = file.error();
    r.refusedLink = file.refusedLink();
    r.newFileTaken = file.replaced();
}

} // namespace valkalk::paper
