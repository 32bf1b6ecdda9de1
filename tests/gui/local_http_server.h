// SPDX-License-Identifier: GPL-3.0-or-later
// A small HTTP server on 127.0.0.1 for the rate-fetch tests: it reads one
// request at a time, keeps its target, and answers as the test scripts,
// well or badly, over TLS too with a certificate of the test's own. It
// sends nothing anywhere else and stops with the test.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>

#include <QTcpSocket>

#include <functional>
#include <memory>

namespace valkalk::test {

class LocalHttpServer : public QObject {
public:
    enum class Mode {
        Whole,   // head and body at once
        Cut,     // the head promises the whole body; half comes, then the close
        Trickle, // a byte every 50 ms, at most 200
        Hold,    // the whole answer once release() is called
    };
    struct Answer {
        QByteArray head; // status line and headers
        QByteArray body;
        Mode mode = Mode::Whole;
        bool chunked = false; // the body in chunks, as the bank's CDN sends it
        int cutAt = -1;       // the connection closed after so many bytes of the body
    };

    LocalHttpServer();
    // Over TLS, with a certificate and key in PEM.
    LocalHttpServer(const QByteArray& certificate, const QByteArray& key);
    // The base address the program is pointed at (VALKALK_RATES_URL).
    QString base() const;
    quint16 port() const { return server_->serverPort(); }
    void answerWith(Answer a) { answer_ = std::move(a); }
    // The answer to one target, before the one for all others.
    void answerAt(const QString& target, Answer a) { byTarget_[target] = std::move(a); }
    void release();
    // Answers every request by its target, where set.
    std::function<Answer(const QString& target)> respond;
    // A port on which nothing listens.
    static QString deadBase();

    QStringList targets; // of the requests, in order

    static Answer ok(const QByteArray& body, const QByteArray& type = "text/csv; charset=utf-8");
    // Transfer-Encoding: chunked, whole or broken off after cutAt bytes
    // of the body (inside a chunk, or at a chunk's end) without the last,
    // empty chunk that ends a chunked body.
    static Answer chunked(const QByteArray& body, int cutAt = -1);
    // A length that promises the whole body, of which only cutAt bytes come.
    static Answer cutOff(const QByteArray& body, int cutAt);
    static Answer status(int code, const QByteArray& reason, const QByteArray& body);
    static Answer unbounded(const QByteArray& body); // no length: the close ends it
    static Answer redirect(const QString& to);

private:
    void start();
    void serve(QTcpSocket* s, const Answer& answer);
    std::unique_ptr<QTcpServer> server_;
    bool tls_ = false;
    Answer answer_;
    QHash<QString, Answer> byTarget_;
    QHash<QTcpSocket*, QByteArray> heads_;
    QList<QPair<QPointer<QTcpSocket>, QByteArray>> held_; // with what each is to get
};

} // namespace valkalk::test
