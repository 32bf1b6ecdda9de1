// SPDX-License-Identifier: GPL-3.0-or-later
// The window's rendezvous as a caller meets it: a second start's short line
// is answered, and a caller that sends without end or says nothing is let
// go at once or after a second, having cost the window no memory.
#include "qtview/single_window.h"
#include "support/fakes.h"

#include <QLocalSocket>
#include <QWidget>
#include <QtTest>

#include <csignal>
#include <fstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace valkalk;
using valkalk::test::TempDir;

namespace {

// Finds the "VmRSS:" line and parses what follows its six characters; std::stol skips the padding
// and stops before the unit, so the result is in kB. Without such a line it gives 0.
long residentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// Member order matters: the claim needs both folders' paths, and the rendezvous needs the claim
// and the window. Destruction runs the other way, so the rendezvous goes first and the folders
// last.
struct Listening {
    TempDir work, place;
    FolderClaim claim = FolderClaim::take(work.path(), {place.path()});
    QWidget window;
    WindowRendezvous rendezvous {claim, &window};
    QString name() const { return QString::fromStdString(claim.rendezvous().string()); }
};

} // namespace

class SingleWindowGui : public QObject {
    Q_OBJECT

private slots:
    void aSecondStartIsAnsweredWithItsOneLine()
    {
        Listening l;
        l.window.show();
        QVERIFY(l.rendezvous.listening());
        const struct {
            QByteArray line, answer;
        } cases[] = {{"raise\n", "ok\n"}, {"hello\n", ""}};
        for (const auto& c : cases) {
            QLocalSocket s;
            s.connectToServer(l.name());
            QVERIFY(s.waitForConnected(1000));
            s.write(c.line);
            // Either outcome ends the wait: "raise" gets a line to read, while "hello" is only
            // hung up on, leaving readAll() empty.
            QTRY_VERIFY(s.state() == QLocalSocket::UnconnectedState || s.canReadLine());
            QCOMPARE(s.readAll(), c.answer);
        }
    }

    void aSilentCallerIsLetGoAfterASecond()
    {
        Listening l;
        QLocalSocket s;
        s.connectToServer(l.name());
        QVERIFY(s.waitForConnected(1000));
        s.write("rai"); // and nothing more
        QElapsedTimer t;
        t.start();
        QTRY_COMPARE_WITH_TIMEOUT(s.state(), QLocalSocket::UnconnectedState, 3000);
        // The clock starts after the connection is made, so the wait measured may fall somewhat
        // short of a full second.
        QVERIFY2(t.elapsed() > 700, qPrintable(QString::number(t.elapsed())));
    }

    // Another process pours bytes without a line break as fast as it can.
    void aCallerWithoutEndIsCutOffAndCostsNoMemory()
    {
        Listening l;
        // Measured once the window and rendezvous exist, so that only growth during the flood
        // counts.
        const long before = residentKb();
        const std::string path = l.claim.rendezvous().string();
        constexpr long long flood = 256ll << 20;
        int report[2];
        QVERIFY(::pipe(report) == 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::signal(SIGPIPE, SIG_IGN);
            const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr {};
            addr.sun_family = AF_UNIX;
            std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
            long long sent = 0;
            if (::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
                static char chunk[65536];
                std::memset(chunk, 'x', sizeof chunk);
                // Once the other end has closed, write() returns -1 rather than killing the child,
                // since SIGPIPE is ignored, and the loop stops short of the flood.
                for (ssize_t n; sent < flood && (n = ::write(s, chunk, sizeof chunk)) > 0;) sent += n;
            }
            if (::write(report[1], &sent, sizeof sent) != sizeof sent) _exit(1);
            // _exit skips destructors and exit handlers, so the child cannot remove the parent's
            // temporary folders.
            _exit(0);
        }
        ::close(report[1]);
        int status = 0;
        bool ended = false;
        // Polling with WNOHANG keeps this process's event loop running to serve the caller. The
        // macro may evaluate its condition again after success; "ended" then prevents a second
        // waitpid, which would fail on a child already reaped.
        QTRY_VERIFY_WITH_TIMEOUT(ended = ended || ::waitpid(pid, &status, WNOHANG) == pid, 20000);
        long long sent = 0;
        QCOMPARE(::read(report[0], &sent, sizeof sent), ssize_t(sizeof sent));
        ::close(report[0]);
        // Above zero proves the child connected; the ceiling is 256 MiB / 16 = 16 MiB.
        QVERIFY2(sent > 0 && sent < flood / 16, qPrintable(QString::number(sent)));
        QVERIFY2(residentKb() - before < 16 * 1024, qPrintable(QString::number(residentKb() - before)));
        // And the next caller is heard as ever.
        l.window.show();
        QLocalSocket s;
        s.connectToServer(l.name());
        QVERIFY(s.waitForConnected(1000));
        s.write("raise\n");
        QTRY_VERIFY(s.canReadLine());
        QCOMPARE(s.readLine(), QByteArray("ok\n"));
    }
};

QTEST_MAIN(SingleWindowGui)
#include "single_window_gui_test.moc"
