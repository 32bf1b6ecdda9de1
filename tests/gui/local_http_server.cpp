// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/local_http_server.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace valkalk::test {

LocalHttpServer::LocalHttpServer()
{
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = server_.nextPendingConnection()) {
            s->setParent(this);
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QObject::destroyed, this, [this, s] { heads_.remove(s); });
            connect(s, &QTcpSocket::readyRead, this, [this, s] {
                // One request per connection, answered once its head is in.
                if (!heads_.contains(s) && s->property("answered").toBool()) return;
                QByteArray& head = heads_[s];
                head += s->readAll();
                if (!head.contains("\r\n\r\n")) return;
                targets << QString::fromLatin1(head.split(' ').value(1));
                heads_.remove(s);
                s->setProperty("answered", true);
                serve(s);
            });
        }
    });
}

QString LocalHttpServer::base() const
{
    return QString("http://127.0.0.1:%1/api").arg(server_.serverPort());
}

QString LocalHttpServer::deadBase()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QString("http://127.0.0.1:%1/api").arg(port);
}

LocalHttpServer::Answer LocalHttpServer::ok(const QByteArray& body, const QByteArray& type)
{
    return {"HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                "\r\nConnection: close\r\n",
            body};
}

LocalHttpServer::Answer LocalHttpServer::status(int code, const QByteArray& reason, const QByteArray& body)
{
    return {"HTTP/1.1 " + QByteArray::number(code) + " " + reason +
                "\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size()) +
                "\r\nConnection: close\r\n",
            body};
}

LocalHttpServer::Answer LocalHttpServer::unbounded(const QByteArray& body)
{
    return {"HTTP/1.1 200 OK\r\nContent-Type: text/csv\r\nConnection: close\r\n", body};
}

void LocalHttpServer::serve(QTcpSocket* s)
{
    const QByteArray head = answer_.head + "\r\n";
    switch (answer_.mode) {
    case Mode::Whole:
        s->write(head + answer_.body);
        s->disconnectFromHost();
        break;
    case Mode::Cut:
        s->write(head + answer_.body.left(answer_.body.size() / 2));
        s->flush();
        s->disconnectFromHost();
        break;
    case Mode::Trickle: {
        s->write(head);
        auto* timer = new QTimer(s);
        QPointer<QTcpSocket> socket(s);
        int sent = 0;
        connect(timer, &QTimer::timeout, s, [socket, timer, sent, body = answer_.body]() mutable {
            if (!socket || socket->state() != QAbstractSocket::ConnectedState || sent >= 200 || sent >= body.size()) {
                timer->stop();
                return;
            }
            socket->write(body.mid(sent++, 1));
        });
        timer->start(50);
        break;
    }
    case Mode::Hold:
        held_ << s;
        break;
    }
}

void LocalHttpServer::release()
{
    const QByteArray whole = answer_.head + "\r\n" + answer_.body;
    for (const QPointer<QTcpSocket>& s : std::exchange(held_, {})) {
        if (!s) continue;
        s->write(whole);
        s->disconnectFromHost();
    }
}

} // namespace valkalk::test
