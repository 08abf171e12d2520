// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/net/TransferWait.h"
#include "platform/net/Transport.h"
#include "platform/net/curl/CurlHandles.h"

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace platform::curl {

// Exchanges over libcurl, one at a time, on the calling thread. Connections live in one multi
// handle, so that a run of requests travels over one kept-alive connection; DNS answers and TLS
// sessions live in a share handle, so that a new connection resumes the last TLS session.
//
// A kept connection is trusted only while it is silent: anything readable on it between two
// exchanges (a stray answer, a close) would otherwise be taken for the next request's answer, so
// every connection is dropped then, and after any exchange that did not end cleanly.
//
// libcurl sends a request again on a new connection when a reused one dies before any answer,
// which would repeat a deletion the service may already have made. Each exchange lets its request
// out once: a second send, or a socket opened for one, fails the exchange instead.
//
// An exchange is driven by its events, not polled: libcurl names the sockets it waits on and the
// time it next needs to act (CURLMOPT_SOCKETFUNCTION, CURLMOPT_TIMERFUNCTION), the caller's wait
// watches them and wakes the exchange only when one is ready or due, and each wake is one
// curl_multi_socket_action.
class CurlTransport final : public Transport, private TransferEvents {
public:
    CurlTransport();
    ~CurlTransport() override;
    CurlTransport(const CurlTransport &) = delete;
    CurlTransport &operator=(const CurlTransport &) = delete;

    TransferResult perform(const TransferRequest &transfer, TransferWait *wait) override;
    void closeKeptConnections() override;

private:
    using Clock = std::chrono::steady_clock;
    struct Exchange;

    void socketReady(int socket, bool readable, bool writable) override;
    void timerDue() override;
    void act(curl_socket_t socket, int events);
    void endWait();
    void armTimer();

    static int watchSocket(CURL *, curl_socket_t socket, int what, void *self, void *);
    static int setTimer(CURLM *, long milliseconds, void *self);

    void startMulti();
    void dropConnections();
    bool keptConnectionSpoke() const;
    bool configureHandle(CURL *easy, bool reuseConnections);
    bool configureRequest(CURL *easy, const TransferRequest &transfer, const TransferRequest *held);

    static std::string hashedCertificateDirectory(CURL *easy);

    static curl_socket_t openSocket(void *self, curlsocktype, curl_sockaddr *address);
    static int closeSocket(void *self, curl_socket_t socket);

    // Sockets libcurl opened through us and has not closed yet: the kept connections. Declared
    // first: the multi handle's clean-up closes its connections through closeSocket().
    std::set<curl_socket_t> openSockets_;
    // The exchange under way, if any; always exchange_ then. The handles' callbacks reach it
    // through inFlight_, so that they are set once for the life of the handle.
    Exchange *inFlight_ = nullptr;
    std::unique_ptr<Exchange> exchange_;
    // What libcurl last asked to be watched and when it next needs to act, kept between
    // exchanges: a kept connection's socket is named once, not at every exchange.
    std::map<curl_socket_t, int> watched_;
    std::optional<Clock::time_point> curlDue_;
    // The wait of the exchange in flight, and the moment its timer is set for.
    TransferWait *wait_ = nullptr;
    std::optional<Clock::time_point> armedFor_;
    // What easy_ was last set up with: a request like the one before sets only its address.
    TransferRequest held_;
    bool easyConfigured_ = false;
    // The system's hashed certificate directory, empty when there is none: then the bundle file.
    std::string certificateDirectory_;
    ShareHandle share_;
    EasyHandle easy_;
    MultiHandle multi_;
};

} // namespace platform::curl
