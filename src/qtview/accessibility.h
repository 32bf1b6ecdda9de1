// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is told about the window, where Qt's own accessible
// interfaces tell too little: the window is a frame; the tape is a list
// whose lines are its items, with an event for each line added and for
// the current line while the tape has the focus; a value label (a display
// row, the result) keeps its name and gives its value as its text; the
// journal box keeps its name whatever it shows. An announcer speaks what
// appears where the user is not: Orca reads a notification as it shows.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>

namespace valkalk {

class TapeView;

// Installs the interfaces above, once per program.
void installAccessibility();

// The tape's items follow its lines.
void tapeLineAdded(TapeView* tape);                      // its newest line, just added
void tapeLineRemoved(TapeView* tape, std::int64_t line); // one line taken off
void tapeLinesReplaced(TapeView* tape);                  // every line replaced
void tapeCurrentLineMoved(TapeView* tape);               // its selected line, while it has the focus

// Says the text through the announcer of the window the widget is in.
void announce(QWidget* inWindow, const QString& text);
// A tape line as a listener hears it, its text as it is shown kept apart:
// "+000042.00" is "pluss 42,00", "= 265.4" "lik 265,4", a line of dashes
// a "strek", "  Kl: 14:05:09" "klokken 14.05.09". Any other text as it is.
QString spokenLine(const QString& line);
// A number as a Norwegian voice reads it: no leading zeros, a decimal
// comma ("000042.50" is "42,50", "-3" "minus 3"); another text as it is.
QString spokenNumber(const QString& text);

// An invisible notification: each say() is read out by a screen reader
// as it shows. Texts said in one turn of the event loop are said together
// once it returns, each once.
class Announcer : public QWidget {
    Q_OBJECT
public:
    explicit Announcer(QWidget* parent);
    void say(const QString& text);
    QString said() const { return said_; } // the last announcement

private:
    void flush();
    QStringList pending_;
    QString said_;
};

} // namespace valkalk
