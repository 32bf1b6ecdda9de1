// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtview/qt_web_client.h"

#include "qtview/qt_text.h"

#include <QApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>

namespace valkalk {

namespace {

struct Watch {
    bool timedOut = false;
    bool tooLarge = false;
    QString redirectedTo; // a redirect refused, to this server
};

int portOf(const QUrl& u) { return u.port(u.scheme() == "https" ? 443 : 80); }

QString serverOf(const QUrl& u) { return u.port() < 0 ? u.host() : u.host() + ':' + QString::number(u.port()); }

WebReply replyOf(QNetworkReply& reply, const Watch& watch, std::size_t maxBytes)
{
    WebReply r;
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    r.status = status.isValid() ? status.toInt() : 0;
    if (watch.tooLarge) {
        r.outcome = WebOutcome::TooLarge;
    } else if (!watch.redirectedTo.isEmpty()) {
        r.outcome = WebOutcome::Redirected;
        r.host = watch.redirectedTo.toStdString();
    } else if (watch.timedOut) {
        r.outcome = WebOutcome::TimedOut;
    } else if (r.status != 0 && (r.status < 200 || r.status > 299)) {
        r.outcome = WebOutcome::HttpError;
    } else if (reply.error() == QNetworkReply::NoError) {
        const QByteArray body = reply.readAll();
        r.outcome = static_cast<std::size_t>(body.size()) > maxBytes ? WebOutcome::TooLarge : WebOutcome::Ok;
        if (r.outcome == WebOutcome::Ok) r.body = body.toStdString();
    } else if (reply.error() == QNetworkReply::SslHandshakeFailedError) {
        r.outcome = WebOutcome::Untrusted;
        r.host = serverOf(reply.request().url()).toStdString();
    } else if (reply.error() == QNetworkReply::RemoteHostClosedError && r.status != 0) {
        r.outcome = WebOutcome::Broken; // closed after the reply had begun
    } else if (reply.error() == QNetworkReply::OperationCanceledError || reply.error() == QNetworkReply::TimeoutError) {
        r.outcome = WebOutcome::TimedOut;
    } else {
        r.outcome = WebOutcome::NoConnection;
    }
    return r;
}

// Waits while a modal box or a popup menu is open: the window's questions
// come one at a time.
void deliverWhenIdle(QObject* context, std::function<void()> deliver)
{
    if (!QApplication::activeModalWidget() && !QApplication::activePopupWidget()) {
        deliver();
        return;
    }
    QTimer::singleShot(50, context, [context, deliver = std::move(deliver)] { deliverWhenIdle(context, deliver); });
}

} // namespace

QtWebClient::QtWebClient(int timeoutMs) : timeoutMs_(timeoutMs) {}

QtWebClient::~QtWebClient() = default;

void QtWebClient::get(const std::string& url, std::size_t maxBytes, std::function<void(const WebReply&)> done)
{
    if (!manager_) manager_ = std::make_unique<QNetworkAccessManager>();
    const QUrl asked(qs(url));
    QNetworkRequest request(asked);
    request.setHeader(QNetworkRequest::UserAgentHeader, "valkalk");
    request.setRawHeader("Accept", "text/csv");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    QNetworkReply* reply = manager_->get(request);
    auto watch = std::make_shared<Watch>();

    // Only within the server asked: rates from anywhere else are not the
    // bank's, whatever the server says.
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, watch, asked](const QUrl& to) {
        if (to.scheme() == asked.scheme() && to.host().compare(asked.host(), Qt::CaseInsensitive) == 0 &&
            portOf(to) == portOf(asked)) {
            emit reply->redirectAllowed();
            return;
        }
        watch->redirectedTo = serverOf(to);
        reply->abort();
    });

    auto* limit = new QTimer(reply);
    limit->setSingleShot(true);
    QObject::connect(limit, &QTimer::timeout, reply, [reply, watch] {
        watch->timedOut = true;
        reply->abort();
    });
    limit->start(timeoutMs_);

    // A length announced or received beyond the cap ends it at once.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, watch, maxBytes](qint64 got, qint64 total) {
        const auto cap = static_cast<qint64>(maxBytes);
        if ((got > cap || total > cap) && !watch->tooLarge) {
            watch->tooLarge = true;
            reply->abort();
        }
    });

    QObject::connect(reply, &QNetworkReply::finished, &context_, [this, reply, watch, maxBytes, done = std::move(done)] {
        const WebReply r = replyOf(*reply, *watch, maxBytes);
        reply->deleteLater();
        deliverWhenIdle(&context_, [done, r] { done(r); });
    });
}

} // namespace valkalk
