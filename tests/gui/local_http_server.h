// SPDX-License-Identifier: GPL-3.0-or-later
// A small HTTP server on 127.0.0.1 for the rate-fetch tests: it reads one
// request at a time, keeps its target, and answers as the test scripts,
// well or badly. It sends nothing anywhere else and stops with the test.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>

#include <QTcpSocket>

namespace valkalk::test {

class LocalHttpServer : public QObject {
public:
    enum class Mode {
        Whole,    // head and body at once
        Cut,      // the head promises the whole body; half comes, then the close
        Trickle,  // a byte every 50 ms, at most 200
        Hold,     // the whole answer once release() is called
    };
    struct Answer {
        QByteArray head; // status line and headers
        QByteArray body;
        Mode mode = Mode::Whole;
    };

    LocalHttpServer();
    // The base address the program is pointed at (VALKALK_RATES_URL).
    QString base() const;
    void answerWith(Answer a) { answer_ = std::move(a); }
    void release();
    // A port on which nothing listens.
    static QString deadBase();

    QStringList targets; // of the requests, in order

    static Answer ok(const QByteArray& body, const QByteArray& type = "text/csv; charset=utf-8");
    static Answer status(int code, const QByteArray& reason, const QByteArray& body);
    static Answer unbounded(const QByteArray& body); // no length: the close ends it

private:
    void serve(QTcpSocket* s);
    QTcpServer server_;
    Answer answer_;
    QHash<QTcpSocket*, QByteArray> heads_;
    QList<QPointer<QTcpSocket>> held_;
};

} // namespace valkalk::test
