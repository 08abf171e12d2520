// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace demo {

// One direct message held by the service. `idText`, when set, is written in the documents in place
// of the decimal id (to serve leading zeros or a non-number).
struct StoredMessage {
    std::int64_t id = 0;
    std::string text;
    std::string idText;
    std::string sender = "alice";
    std::string recipient = "bob";
    // Written as given; empty leaves the element out.
    std::string createdAt = "Tue Apr 07 22:52:51 +0000 2009";
};

// What the service received, as it decoded it.
struct RecordedRequest {
    std::string method;
    std::string target; // path with query, as sent
    bool hadAuthorization = false;
    std::string user;
    std::string password;
    std::string body;
    int remotePort = 0; // tells connections apart
};

// An answer the service gives to one request instead of its own.
struct ScriptedResponse {
    enum class Kind {
        Answer,             // status, headers and body, after `delay`
        CloseWithoutAnswer, // read the request, close the connection, send nothing
        ResetMidBody,       // send the headers and half the body, then reset the connection
        ShortBody,          // announce the whole body's length, send half, then close
        Stall,              // send nothing for `delay`, then close
        TrickleBody,        // announce the body's length, then send one byte every `delay`
        TrickleHeaders,     // a status line, then one header line every `delay`, never a body
        EndlessBody,        // a chunked body that never ends
        AnswerThenStray,    // answer, then `delay` later write `stray` on the idle connection
    };
    Kind kind = Kind::Answer;
    int status = 200;
    std::string body;
    std::string contentType = "application/xml; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers;
    std::chrono::milliseconds delay{0};
    // Raw bytes for AnswerThenStray, written outside any exchange (over HTTP only).
    std::string stray;
    // The service first does what the request asks, as it would unscripted (a deletion is made),
    // and its own status and body take the place of `status` and `body`. CloseWithoutAnswer then
    // closes the connection without that answer.
    bool serviceActs = false;
    // With serviceActs, a 2xx answer goes out as a bodiless 204, as from a service whose destroy
    // answers carry no document.
    bool noContent = false;
};

// The direct-message service on loopback, over HTTP or HTTPS: one account, a received and a sent
// mailbox, Basic authentication, destroy by ID. It records every request and answers scripted
// requests as told. Its threads stop when it is destroyed.
class LocalService {
public:
    struct Options {
        std::string host = "127.0.0.1";
        int port = 0; // 0: an ephemeral port
        std::string user = "alice";
        std::string password = "wonderland";
        // Both set: HTTPS with this certificate and key (PEM files).
        std::string certFile;
        std::string keyFile;
        // Every answer waits this long first, to within a few microseconds.
        std::chrono::milliseconds delay{0};
        int keepAliveTimeoutSeconds = 5;
        // Requests one connection may carry before the service closes it.
        std::size_t keepAliveMaxCount = 100000;
    };

    LocalService();
    explicit LocalService(Options options);
    ~LocalService();
    LocalService(const LocalService &) = delete;
    LocalService &operator=(const LocalService &) = delete;

    // False when the address could not be bound (a port already taken, say).
    bool isListening() const;
    int port() const;
    // Scheme, host and port, with no trailing slash: "http://127.0.0.1:40123".
    std::string root() const;

    void setReceived(std::vector<StoredMessage> messages);
    void setSent(std::vector<StoredMessage> messages);
    std::vector<StoredMessage> received() const;
    std::vector<StoredMessage> sent() const;

    // The next request with this method whose path (query left out) starts with `pathPrefix`
    // gets `response`. Scripts are used once each, in the order given.
    void scriptNext(std::string method, std::string pathPrefix, ScriptedResponse response);

    std::vector<RecordedRequest> requests() const;
    void clearRequests();
    // Distinct connections that carried a request since start or the last clearRequests().
    std::size_t connectionsUsed() const;

    // TLS handshakes the service completed since start or the last clearRequests(): full ones,
    // and those that resumed an earlier session. Both stay 0 over HTTP.
    struct TlsHandshakes {
        std::size_t full = 0;
        std::size_t resumed = 0;
    };
    TlsHandshakes tlsHandshakes() const;
    // Time spent answering, its delays included, since start or the last clearRequests(): a run
    // of sequential requests can take no less.
    std::chrono::nanoseconds answeringTime() const;

    // Called after each answered request with the status sent (the demo prints it); 0 when a
    // script dropped the connection instead.
    void setRequestObserver(std::function<void(const RecordedRequest &, int status)> observer);

    // The documents the service sends, for tests that build bodies of their own.
    static std::string listDocument(const std::vector<StoredMessage> &messages);
    static std::string errorDocument(const std::string &request, const std::string &error);
    static std::string messageDocument(const StoredMessage &message);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A scripted answer with this status and body.
ScriptedResponse answer(int status, std::string body,
                        std::string contentType = "application/xml; charset=utf-8");

// Messages with ids first, first+1, ... and texts "Message <id>".
std::vector<StoredMessage> numberedMessages(int count, std::int64_t first = 1000);

} // namespace demo
