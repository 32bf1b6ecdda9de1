// SPDX-License-Identifier: GPL-3.0-or-later
// The one way the core reaches the network: a GET that answers later. The
// program asks only when the user asks it to (today's rates from the
// central bank); nothing is fetched at start-up or behind the user's back.
// The Qt view supplies the real client; tests supply one that answers
// from a script, or one over a server of their own on 127.0.0.1.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace valkalk {

enum class WebOutcome {
    Ok,           // a reply with status 200..299; body holds it
    NoConnection, // no network, name not found, connection refused
    Broken,       // the connection broke off before the reply was whole
    TimedOut,     // no whole reply within the client's time limit
    TooLarge,     // the reply grew past the size it may have
    HttpError,    // the server answered with a status outside 200..299
    Untrusted,    // the server's certificate could not be trusted (host: which server)
    Redirected,   // the server sent us to another scheme, host or port (host: where), not followed
};

struct WebReply {
    WebOutcome outcome = WebOutcome::NoConnection;
    int status = 0;   // the HTTP status where one came
    std::string body; // only with Ok
    std::string host; // the server a problem is about, with its port where it has one
};

class WebClient {
public:
    virtual ~WebClient() = default;
    // Starts a GET of url. done runs once, later, on the window's thread,
    // and never while a modal box is open; a reply larger than maxBytes
    // ends as TooLarge. A redirect is followed only to the same scheme,
    // host and port.
    virtual void get(const std::string& url, std::size_t maxBytes, std::function<void(const WebReply&)> done) = 0;
};

} // namespace valkalk
