// SPDX-License-Identifier: GPL-3.0-or-later
// The core's web client over QNetworkAccessManager: one GET at a time
// per caller, a time limit on the whole reply (not only on silence), a
// size cap checked as the reply arrives, redirects only within the server
// asked, and the answer handed over only while no modal box or popup is
// open, so a reply never lands inside a question the user is answering.
// The network side is made on the first request: a program that never
// fetches pays nothing for it at start.
#pragma once

#include "common/web_client.h"

#include <QObject>

#include <memory>

class QNetworkAccessManager;

namespace valkalk {

class QtWebClient : public WebClient {
public:
    static constexpr int defaultTimeoutMs = 15000;
    // Tests shorten the time limit; the program keeps the default.
    explicit QtWebClient(int timeoutMs = defaultTimeoutMs);
    ~QtWebClient() override;

    void get(const std::string& url, std::size_t maxBytes, std::function<void(const WebReply&)> done) override;

private:
    std::unique_ptr<QNetworkAccessManager> manager_;
    QObject context_; // gone first: a reply still under way answers nobody
    int timeoutMs_;
};

} // namespace valkalk
