// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtview/single_window.h"

#include "common/titles.h"
#include "qtview/qt_text.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace valkalk {

namespace {

constexpr char kRaise[] = "raise\n";
constexpr char kDone[] = "ok\n";
// What one caller may send, and how long it may take.
constexpr qint64 kLongestLine = 64;
constexpr int kCallerMs = 1000;

int msLeft(const QDeadlineTimer& deadline) { return static_cast<int>(qMax<qint64>(0, deadline.remainingTime())); }

// True once the running program has answered that its window is in front.
// A program that is stopped or busy accepts the connection but never
// answers: the deadline decides.
bool askToComeForward(const QString& name, const QDeadlineTimer& deadline)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(msLeft(deadline))) return false;
    socket.write(kRaise);
    if (!socket.waitForBytesWritten(msLeft(deadline))) return false;
    while (!socket.canReadLine())
        if (deadline.hasExpired() || !socket.waitForReadyRead(msLeft(deadline))) return false;
    return socket.readLine() == kDone;
}

std::string shownPath(const std::filesystem::path& folder)
{
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(folder, ec);
    return toUtf8(ec ? folder : real);
}

} // namespace

std::optional<FolderClaim> claimFolder(const std::filesystem::path& folder, MessageBoxes& boxes, int waitMs)
{
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        // Asked again each round: a program that is just ending lets go of
        // the folder, and this start then takes it over.
        FolderClaim claim = FolderClaim::take(folder);
        if (claim.status() == FolderClaim::Status::NoPlace) {
            // Runs all the same, but never two windows on one folder in silence.
            boxes.warn("Kalkulatoren har ikke noe eget sted å merke at den kjører i denne mappen: " +
                           toUtf8(FolderClaim::userPlace().path) +
                           " tilhører en annen bruker eller er åpen for andre.\r\nStarter du den en gang til i "
                           "samme mappe, åpnes et vindu til, og de to kan skrive over hverandres posteringer.",
                       title::program);
            return claim;
        }
        if (claim.status() != FolderClaim::Status::HeldElsewhere) return claim;
        if (askToComeForward(qPath(claim.rendezvous()), deadline)) return std::nullopt;
        if (deadline.hasExpired()) break;
        // The holder may be in its start-up, not yet listening.
        QThread::msleep(static_cast<unsigned long>(qMin(50, msLeft(deadline))));
    }
    boxes.warn("Kalkulatoren kjører allerede i denne mappen:\r\n" + shownPath(folder), title::program);
    return std::nullopt;
}

WindowRendezvous::WindowRendezvous(const FolderClaim& claim, QWidget* window) : window_(window)
{
    if (claim.status() != FolderClaim::Status::Taken) return;
    const QString name = qPath(claim.rendezvous());
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the claim, so a socket left under this name is a dead program's.
    QLocalServer::removeServer(name);
    if (!server_->listen(name)) return;
    connect(server_, &QLocalServer::newConnection, this, &WindowRendezvous::answer);
}

bool WindowRendezvous::listening() const { return server_ && server_->isListening(); }

void WindowRendezvous::answer()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // Qt reads no more than this ahead of us, so a caller that never
        // ends its line fills nothing but its own socket.
        socket->setReadBufferSize(kLongestLine);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { hear(socket); });
        QTimer::singleShot(kCallerMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        if (socket->bytesAvailable()) hear(socket);
    }
}

void WindowRendezvous::hear(QLocalSocket* socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() < kLongestLine) return; // the rest of the line may come
        socket->abort();
        socket->deleteLater();
        return;
    }
    // A window already hidden is ending: no answer, so the caller tries
    // again and takes the folder over once we are gone.
    if (socket->readLine(kLongestLine + 1) == kRaise && window_->isVisible()) {
        bringForward();
        socket->write(kDone);
        socket->flush();
    }
    socket->disconnectFromServer();
}

void WindowRendezvous::bringForward()
{
    window_->setWindowState((window_->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window_->raise();
    window_->activateWindow();
    // An open question stays on top of its window and keeps the input.
    if (QWidget* box = QApplication::activeModalWidget()) {
        box->raise();
        box->activateWindow();
    }
}

} // namespace valkalk
