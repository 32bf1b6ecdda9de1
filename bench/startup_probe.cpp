// SPDX-License-Identifier: GPL-3.0-or-later
// Started by the start-up benchmark: shows a window, says "shown" once its
// first frame is painted and handed to the display, then reports its
// resident memory and ends. Both kinds say so at the same point: the turn
// of the event loop after the window's first paint.
// bare_probe FILE: a plain Qt window with the widgets FILE lists, one a
// line: kind (B, L, E, V, C), place and size in pixels, font family, size,
// bold, italic, caption. bare_probe_with_libraries FILE: the same, with
// the program's libraries (and through them QtNetwork and QtPrintSupport)
// loaded and unused. valkalk_probe: the program's own run in the current
// folder, claim, rendezvous, services and start-up sequence all.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#if defined(VALKALK_PROBE) || defined(VALKALK_LIBRARIES_ONLY)
#include "qtview/valkalk_program.h"
#endif

namespace {

long residentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

void sayShown()
{
    std::printf("shown\n");
    std::fflush(stdout);
}

void sayShownAndEnd()
{
    sayShown();
    std::printf("%ld\n", residentKb());
    std::fflush(stdout);
    QTimer::singleShot(0, qApp, &QCoreApplication::quit); // ends as the program does
}

#ifndef VALKALK_PROBE
// As the program's run tells of its first frame: after the paint, once the
// frame has gone to the display.
class FirstFrame : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, qApp, sayShownAndEnd);
        }
        return false;
    }
};
#endif

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
#ifdef VALKALK_PROBE
    return valkalk::runValkalk("org.example.Valkalk", sayShownAndEnd);
#else
    if (argc < 2) return 2;
#ifdef VALKALK_LIBRARIES_ONLY
    // Named, so that the linker keeps the library; never called.
    static int (*volatile unused)(const char*, const std::function<void()>&) = valkalk::runValkalk;
    (void)unused;
#endif
    QWidget window;
    window.setFixedSize(600, 347);
    std::ifstream list(argv[1]);
    std::string line;
    while (std::getline(list, line)) {
        const QStringList f = QString::fromStdString(line).split('\t');
        if (f.size() < 10) continue;
        QWidget* c = nullptr;
        const QString text = f[9];
        switch (f[0][0].toLatin1()) {
        case 'B': c = new QPushButton(text, &window); break;
        case 'L': c = new QLabel(text, &window); break;
        case 'E': c = new QLineEdit(text, &window); break;
        case 'V': c = new QListWidget(&window); break;
        default: {
            auto* cb = new QComboBox(&window);
            cb->setEditable(true);
            cb->setEditText(text);
            c = cb;
        }
        }
        c->setGeometry(f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4].toInt());
        if (!f[5].isEmpty()) {
            QFont font(f[5]);
            font.setPointSizeF(f[6].toDouble());
            font.setBold(f[7] == "1");
            font.setItalic(f[8] == "1");
            c->setFont(font);
        }
        c->setVisible(f[0].size() < 2); // "B-" and the like: hidden
    }
    FirstFrame painted;
    window.installEventFilter(&painted);
    window.show();
    return QApplication::exec();
#endif
}
