// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/local_http_server.h"

#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpSocket>
#include <QTimer>

namespace valkalk::test {

// Listens on a free loopback port, reads each request up to the end of its headers, records its
// target and plays back a scripted answer. Both constructors end in start(), which wires every
// connection to the same reader; serve() then sends the answer in the way its mode asks. An answer
// must be set before its request arrives, and one in Hold mode stays queued in held_ until
// release() is called.
LocalHttpServer::LocalHttpServer() : server_(std::make_unique<QTcpServer>()) { start(); }

LocalHttpServer::LocalHttpServer(const QByteArray& certificate, const QByteArray& key) : tls_(true)
{
    auto tls = std::make_unique<QSslServer>();
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(QSslCertificate(certificate));
    // The key has to be an elliptic-curve one: QSslKey is told the algorithm and does not detect
    // it.
    config.setPrivateKey(QSslKey(key, QSsl::Ec));
    tls->setSslConfiguration(config);
    server_ = std::move(tls);
    start();
}

void LocalHttpServer::start()
{
    // Port 0 lets the system pick a free port, which base() reads back, so tests running side by
    // side do not collide.
    server_->listen(QHostAddress::LocalHost, 0);
    connect(server_.get(), &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = server_->nextPendingConnection()) {
            s->setParent(this);
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QObject::destroyed, this, [this, s] { heads_.remove(s); });
            connect(s, &QTcpSocket::readyRead, this, [this, s] {
                // One request per connection, answered once its head is in.
                if (!heads_.contains(s) && s->property("answered").toBool()) return;
                // A head may arrive in several reads, so the pieces gather here per socket until
                // the blank line shows it is complete.
                QByteArray& head = heads_[s];
                head += s->readAll();
                if (!head.contains("\r\n\r\n")) return;
                // The second word of the request line: "GET /api/x HTTP/1.1" gives "/api/x".
                const QString target = QString::fromLatin1(head.split(' ').value(1));
                targets << target;
                // This ends the life of the reference head, so the target is taken out first. With
                // the entry gone and "answered" set, later bytes on this socket are ignored.
                heads_.remove(s);
                s->setProperty("answered", true);
                // respond, when set, decides alone; otherwise an answer for this exact target
                // comes before the general one.
                serve(s, respond ? respond(target) : byTarget_.value(target, answer_));
            });
        }
    });
}

QString LocalHttpServer::base() const
{
    return QString("%1://127.0.0.1:%2/api").arg(tls_ ? "https" : "http").arg(server_->serverPort());
}

QString LocalHttpServer::deadBase()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    // The port is read while the probe still holds it; closing the probe then leaves nothing
    // listening there.
    const quint16 port = probe.serverPort();
    probe.close();
    return QString("http://127.0.0.1:%1/api").arg(port);
}

LocalHttpServer::Answer LocalHttpServer::ok(const QByteArray& body, const QByteArray& type)
{
    // The head stops after its last header line; serve() adds the blank line that ends it.
    return {"HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                "\r\nConnection: close\r\n",
            body};
}

LocalHttpServer::Answer LocalHttpServer::chunked(const QByteArray& body, int cutAt)
{
    Answer a {"HTTP/1.1 200 OK\r\nContent-Type: text/csv;charset=UTF-8\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n",
              body};
    a.chunked = true;
    a.cutAt = cutAt;
    return a;
}

LocalHttpServer::Answer LocalHttpServer::cutOff(const QByteArray& body, int cutAt)
{
    // Built by ok() so that Content-Length keeps the full size: 10 bytes cut at 4 still promise
    // 10.
    Answer a = ok(body);
    a.cutAt = cutAt;
    return a;
}

LocalHttpServer::Answer LocalHttpServer::status(int code, const QByteArray& reason, const QByteArray& body)
{
    return {"HTTP/1.1 " + QByteArray::number(code) + " " + reason +
                "\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n",
            body};
}

LocalHttpServer::Answer LocalHttpServer::redirect(const QString& to)
{
    return {"HTTP/1.1 302 Found\r\nLocation: " + to.toUtf8() + "\r\nContent-Length: 0\r\nConnection: close\r\n", {}};
}

LocalHttpServer::Answer LocalHttpServer::unbounded(const QByteArray& body)
{
    return {"HTTP/1.1 200 OK\r\nContent-Type: text/csv\r\nConnection: close\r\n", body};
}

namespace {

// The body as it goes on the wire: a chunk a line, each with its size in
// hex, and the empty chunk at the end; cut after cutAt bytes of the body
// (inside a chunk, or at the end of one: then only the missing empty
// chunk tells), when cutAt >= 0.
QByteArray wire(const LocalHttpServer::Answer& a)
{
    const int cut = a.cutAt < 0 ? int(a.body.size()) : a.cutAt;
    if (!a.chunked) return a.body.left(cut);
    QByteArray out;
    // With "ab\ncd\n" cut at 4, the first chunk goes out whole, then the size 3 and only "c". Cut
    // at 3, the loop ends after the first chunk. cutAt is expected to lie within the body.
    for (int at = 0, end = 0; at < cut; at = end) {
        const int lineEnd = int(a.body.indexOf('\n', at));
        end = lineEnd < 0 ? int(a.body.size()) : lineEnd + 1;
        const QByteArray part = a.body.mid(at, end - at);
        out += QByteArray::number(part.size(), 16) + "\r\n";
        if (at + part.size() <= cut) {
            out += part + "\r\n";
        } else {
            out += part.left(cut - at); // broken off inside the chunk
            return out;
        }
    }
    // Even a cut at exactly the body's size leaves out the closing chunk.
    return a.cutAt < 0 ? out + "0\r\n\r\n" : out;
}

} // namespace

void LocalHttpServer::serve(QTcpSocket* s, const Answer& answer)
{
    const QByteArray head = answer.head + "\r\n";
    switch (answer.mode) {
    case Mode::Whole:
        s->write(head + wire(answer));
        s->flush();
        // Qt sends what is still buffered before it closes, so the answer is not lost.
        s->disconnectFromHost();
        break;
    case Mode::Cut:
        // Bypasses wire(), so chunked and cutAt have no effect here; 9 bytes become 4.
        s->write(head + answer.body.left(answer.body.size() / 2));
        s->flush();
        s->disconnectFromHost();
        break;
    case Mode::Trickle: {
        s->write(head);
        // Owned by the socket, so the timer goes when the connection does.
        auto* timer = new QTimer(s);
        QPointer<QTcpSocket> socket(s);
        int sent = 0;
        connect(timer, &QTimer::timeout, s, [socket, timer, sent, body = answer.body]() mutable {
            // Reaching a limit stops the bytes but leaves the connection open; 200 bytes take
            // about 10 seconds.
            if (!socket || socket->state() != QAbstractSocket::ConnectedState || sent >= 200 || sent >= body.size()) {
                timer->stop();
                return;
            }
            socket->write(body.mid(sent++, 1));
        });
        timer->start(50);
        break;
    }
    case Mode::Hold: held_ << qMakePair(QPointer<QTcpSocket>(s), head + wire(answer)); break;
    }
}

void LocalHttpServer::release()
{
    // The list is emptied before anything is sent, so a second call does not answer the same
    // sockets again.
    for (const auto& [s, whole] : std::exchange(held_, {})) {
        // The client hung up while waiting and its socket has been deleted.
        if (!s) continue;
        s->write(whole);
        s->disconnectFromHost();
    }
}

} // namespace valkalk::test
