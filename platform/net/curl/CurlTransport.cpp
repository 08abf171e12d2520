// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/net/curl/CurlTransport.h"

#include "platform/net/curl/PollWait.h"

#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cstring>
#include <memory>
#include <new>

namespace platform::curl {

// What one exchange has received. Its callbacks run inside libcurl, so none of them may throw.
struct CurlTransport::Exchange {
    std::string body;
    // libcurl's own account of a failure, which names the host or the certificate problem.
    char error[CURL_ERROR_SIZE] = {};
    std::size_t headerBytes = 0;
    std::size_t limit = 0;
    Clock::time_point lastByte = Clock::now();
    std::chrono::milliseconds stallTimeout{0};
    // When the stall is next looked at: moved on only then, so that a byte moves no timer.
    Clock::time_point stallCheck = Clock::now();
    CURL *easy = nullptr;
    bool finished = false;
    bool done = false;
    CURLcode outcome = CURLE_OK;
    CURLMcode failure = CURLM_OK;
    bool overLimit = false;
    bool stalled = false;
    bool outOfMemory = false;
    int sends = 0;
    bool resendRefused = false;

    void start(std::size_t bodyLimit, std::chrono::milliseconds stall) {
        body.clear();
        error[0] = '\0';
        headerBytes = 0;
        limit = bodyLimit;
        lastByte = Clock::now();
        stallTimeout = stall;
        stallCheck = lastByte + stall;
        easy = nullptr;
        finished = false;
        done = false;
        outcome = CURLE_OK;
        failure = CURLM_OK;
        overLimit = false;
        stalled = false;
        outOfMemory = false;
        sends = 0;
        resendRefused = false;
    }

    static size_t receiveBody(char *data, size_t size, size_t count, void *self) noexcept {
        auto *exchange = static_cast<Exchange *>(self);
        const size_t bytes = size * count;
        exchange->lastByte = Clock::now();
        if (bytes > exchange->limit - exchange->body.size()) {
            exchange->overLimit = true;
            return 0;
        }
        try {
            exchange->body.append(data, bytes);
        } catch (const std::bad_alloc &) {
            exchange->outOfMemory = true;
            return 0;
        }
        return bytes;
    }

    static size_t receiveHeader(char *, size_t size, size_t count, void *self) noexcept {
        auto *exchange = static_cast<Exchange *>(self);
        const size_t bytes = size * count;
        exchange->lastByte = Clock::now();
        // libcurl keeps every header line it is sent: an endless head must end too.
        exchange->headerBytes += bytes;
        if (exchange->headerBytes > exchange->limit) {
            exchange->overLimit = true;
            return 0;
        }
        return bytes;
    }

    // Called each time libcurl is about to send the request, a resend on a new connection included.
    static int beforeSend(void *self, char *, char *, int, int) noexcept {
        auto *exchange = static_cast<Exchange *>(self);
        if (++exchange->sends == 1)
            return CURL_PREREQFUNC_OK;
        exchange->resendRefused = true;
        return CURL_PREREQFUNC_ABORT;
    }

    static int progress(void *self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) noexcept {
        auto *exchange = static_cast<Exchange *>(self);
        if (Clock::now() - exchange->lastByte > exchange->stallTimeout) {
            exchange->stalled = true;
            return 1;
        }
        return 0;
    }
};

CurlTransport::CurlTransport() : exchange_(std::make_unique<Exchange>()) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    share_.reset(curl_share_init());
    easy_.reset(curl_easy_init());
    startMulti();
    if (easy_)
        certificateDirectory_ = hashedCertificateDirectory(easy_.get());
    if (share_) {
        // Every exchange runs on one thread, so the share handle needs no locks.
        curl_share_setopt(share_.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        curl_share_setopt(share_.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    }
}

CurlTransport::~CurlTransport() {
    multi_.reset();
    easy_.reset();
    share_.reset();
    curl_global_cleanup();
}

void CurlTransport::startMulti() {
    multi_.reset(curl_multi_init());
    watched_.clear();
    curlDue_.reset();
    if (!multi_)
        return;
    CURLM *multi = multi_.get();
    bool ok =
        curl_multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, &CurlTransport::watchSocket) == CURLM_OK;
    ok &= curl_multi_setopt(multi, CURLMOPT_SOCKETDATA, this) == CURLM_OK;
    ok &= curl_multi_setopt(multi, CURLMOPT_TIMERFUNCTION, &CurlTransport::setTimer) == CURLM_OK;
    ok &= curl_multi_setopt(multi, CURLMOPT_TIMERDATA, this) == CURLM_OK;
    if (!ok)
        multi_.reset();
}

void CurlTransport::dropConnections() {
    // The multi handle owns the connection cache: a new one starts with no connection.
    multi_.reset();
    startMulti();
}

int CurlTransport::watchSocket(CURL *, curl_socket_t socket, int what, void *self, void *) {
    auto *transport = static_cast<CurlTransport *>(self);
    int interest = TransferWait::None;
    if (what == CURL_POLL_IN || what == CURL_POLL_INOUT)
        interest |= TransferWait::Read;
    if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT)
        interest |= TransferWait::Write;
    if (interest == TransferWait::None)
        transport->watched_.erase(socket);
    else
        transport->watched_[socket] = interest;
    if (transport->wait_ != nullptr)
        transport->wait_->watch(socket, interest);
    return 0;
}

int CurlTransport::setTimer(CURLM *, long milliseconds, void *self) {
    auto *transport = static_cast<CurlTransport *>(self);
    if (milliseconds < 0)
        transport->curlDue_.reset();
    else
        transport->curlDue_ = Clock::now() + std::chrono::milliseconds(milliseconds);
    transport->armTimer();
    return 0;
}

// One timer serves both libcurl's next step and the stall check, whichever comes first.
void CurlTransport::armTimer() {
    if (wait_ == nullptr || inFlight_ == nullptr || inFlight_->finished)
        return;
    Clock::time_point due = inFlight_->stallCheck;
    if (curlDue_)
        due = std::min(due, *curlDue_);
    if (armedFor_ == due)
        return;
    armedFor_ = due;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now()).count();
    wait_->setTimer(static_cast<long>(std::max<decltype(left)>(left, 0)));
}

void CurlTransport::endWait() {
    inFlight_->finished = true;
    if (wait_ != nullptr)
        wait_->finish();
}

void CurlTransport::act(curl_socket_t socket, int events) {
    Exchange &exchange = *inFlight_;
    int running = 0;
    const CURLMcode state = curl_multi_socket_action(multi_.get(), socket, events, &running);
    if (state != CURLM_OK) {
        exchange.failure = state;
        endWait();
        return;
    }
    int queued = 0;
    while (CURLMsg *message = curl_multi_info_read(multi_.get(), &queued)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == exchange.easy) {
            exchange.outcome = message->data.result;
            exchange.done = true;
        }
    }
    if (exchange.done)
        endWait();
    else
        armTimer();
}

void CurlTransport::socketReady(int socket, bool readable, bool writable) {
    if (inFlight_ == nullptr || inFlight_->finished)
        return;
    act(socket, (readable ? CURL_CSELECT_IN : 0) | (writable ? CURL_CSELECT_OUT : 0));
}

void CurlTransport::timerDue() {
    if (inFlight_ == nullptr || inFlight_->finished)
        return;
    Exchange &exchange = *inFlight_;
    armedFor_.reset();
    const Clock::time_point now = Clock::now();
    if (now >= exchange.stallCheck) {
        if (now - exchange.lastByte > exchange.stallTimeout) {
            exchange.stalled = true;
            endWait();
            return;
        }
        exchange.stallCheck = exchange.lastByte + exchange.stallTimeout;
    }
    // A timer may wake a little early; libcurl acts only on what is due.
    if (curlDue_ && now + std::chrono::milliseconds(1) >= *curlDue_) {
        curlDue_.reset();
        act(CURL_SOCKET_TIMEOUT, 0);
    } else {
        armTimer();
    }
}

void CurlTransport::closeKeptConnections() {
    assert(inFlight_ == nullptr && "connections closed under the exchange in flight");
    if (inFlight_ == nullptr)
        dropConnections();
}

// libcurl 8.0 and later refuse to reuse a cached connection with input pending; 7.88, Debian 12's,
// reuses it and reads the stray as the next answer.
bool CurlTransport::keptConnectionSpoke() const {
    for (const curl_socket_t socket : openSockets_) {
        pollfd watched{socket, POLLIN | POLLPRI | POLLRDHUP, 0};
        if (::poll(&watched, 1, 0) != 0)
            return true;
    }
    return false;
}

curl_socket_t CurlTransport::openSocket(void *self, curlsocktype, curl_sockaddr *address) {
    // Once the request has gone out, a new connection can only be for sending it again.
    Exchange *exchange = static_cast<CurlTransport *>(self)->inFlight_;
    if (exchange != nullptr && exchange->sends > 0) {
        exchange->resendRefused = true;
        return CURL_SOCKET_BAD;
    }
    const curl_socket_t socket =
        ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (socket != CURL_SOCKET_BAD)
        static_cast<CurlTransport *>(self)->openSockets_.insert(socket);
    return socket;
}

int CurlTransport::closeSocket(void *self, curl_socket_t socket) {
    static_cast<CurlTransport *>(self)->openSockets_.erase(socket);
    return ::close(socket);
}

// The directory libcurl was built to search, if it holds at least one certificate under its
// subject's hash ("5ad8a5d6.0"): OpenSSL then reads only the few certificates a chain names,
// where the bundle file would have every one of the system's certificates decoded at the first
// handshake.
std::string CurlTransport::hashedCertificateDirectory(CURL *easy) {
    char *path = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_CAPATH, &path) != CURLE_OK || path == nullptr)
        return {};
    const std::unique_ptr<DIR, int (*)(DIR *)> directory(::opendir(path), &::closedir);
    if (!directory)
        return {};
    while (const dirent *entry = ::readdir(directory.get())) {
        const char *name = entry->d_name;
        if (std::strlen(name) < 10 || name[8] != '.' ||
            std::isdigit(static_cast<unsigned char>(name[9])) == 0)
            continue;
        bool hashed = true;
        for (int i = 0; i < 8 && hashed; ++i)
            hashed = std::isxdigit(static_cast<unsigned char>(name[i])) != 0;
        if (hashed)
            return path;
    }
    return {};
}

// What stays the same from one exchange to the next. The callbacks' data is the transport's one
// Exchange, set up afresh by each exchange.
bool CurlTransport::configureHandle(CURL *easy, bool reuseConnections) {
    Exchange *exchange = exchange_.get();
    bool ok =
        curl_easy_setopt(easy, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC)) == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Exchange::progress) == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_XFERINFODATA, exchange) == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Exchange::receiveBody) == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_WRITEDATA, exchange) == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Exchange::receiveHeader) == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_HEADERDATA, exchange) == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, exchange->error) == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &Exchange::beforeSend) == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_PREREQDATA, exchange) == CURLE_OK;
    ok &=
        curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &CurlTransport::openSocket) == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, this) == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &CurlTransport::closeSocket) ==
          CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, this) == CURLE_OK;

    if (reuseConnections && share_)
        ok &= curl_easy_setopt(easy, CURLOPT_SHARE, share_.get()) == CURLE_OK;
    if (!reuseConnections) {
        ok &= curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L) == CURLE_OK;
        ok &= curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L) == CURLE_OK;
    }
    return ok;
}

// What this request asks. With `held`, the request the handle was last set up for, only what
// differs from it is set again: in a bulk deletion, the address alone.
bool CurlTransport::configureRequest(CURL *easy, const TransferRequest &transfer,
                                     const TransferRequest *held) {
    const bool all = held == nullptr;
    bool ok = curl_easy_setopt(easy, CURLOPT_URL, transfer.url.c_str()) == CURLE_OK;
    if (all || held->method != transfer.method) {
        // GET puts back what HEAD or a custom method left.
        ok &= curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, nullptr) == CURLE_OK;
        ok &= curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L) == CURLE_OK;
        if (transfer.method == "HEAD")
            ok &= curl_easy_setopt(easy, CURLOPT_NOBODY, 1L) == CURLE_OK;
        else if (transfer.method != "GET")
            ok &=
                curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, transfer.method.c_str()) == CURLE_OK;
    }

    // libcurl builds the Authorization header from these and sends it with the first request.
    if (all || held->user != transfer.user)
        ok &= curl_easy_setopt(easy, CURLOPT_USERNAME, transfer.user.c_str()) == CURLE_OK;
    if (all || held->password != transfer.password)
        ok &= curl_easy_setopt(easy, CURLOPT_PASSWORD, transfer.password.c_str()) == CURLE_OK;

    // With the hashed directory there is no bundle file: the tests' extra certificate, if any, is
    // the only file, and the directory still holds the system's trust. Without the directory the
    // bundle stays, and the extra certificate takes its place, which only tests ask for.
    if (all || held->settings.extraCaFile != transfer.settings.extraCaFile) {
        if (!certificateDirectory_.empty()) {
            const char *file = transfer.settings.extraCaFile.empty()
                                   ? nullptr
                                   : transfer.settings.extraCaFile.c_str();
            ok &= curl_easy_setopt(easy, CURLOPT_CAINFO, file) == CURLE_OK;
            ok &= curl_easy_setopt(easy, CURLOPT_CAPATH, certificateDirectory_.c_str()) == CURLE_OK;
        } else if (!transfer.settings.extraCaFile.empty()) {
            ok &= curl_easy_setopt(easy, CURLOPT_CAINFO, transfer.settings.extraCaFile.c_str()) ==
                  CURLE_OK;
        } else if (held != nullptr) {
            // Back to the bundle libcurl was built with: only a reset restores it.
            return false;
        }
    }

    if (all || held->settings.connectTimeout != transfer.settings.connectTimeout)
        ok &= curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                               static_cast<long>(transfer.settings.connectTimeout.count())) ==
              CURLE_OK;
    if (all || held->settings.totalTimeout != transfer.settings.totalTimeout)
        ok &=
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                             static_cast<long>(transfer.settings.totalTimeout.count())) == CURLE_OK;
    if (all || held->settings.bodyLimit != transfer.settings.bodyLimit)
        ok &= curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                               static_cast<curl_off_t>(transfer.settings.bodyLimit)) == CURLE_OK;
    return ok;
}

TransferResult CurlTransport::perform(const TransferRequest &transfer, TransferWait *wait) {
    TransferResult result;
    // Only what the caller's wait lets run can start another exchange meanwhile; the handles are
    // the waiting one's, so the newcomer fails without touching them.
    assert(inFlight_ == nullptr && "an exchange started while another is in flight");
    if (inFlight_ != nullptr) {
        result.error = "another request is still waiting for its answer";
        return result;
    }
    if (keptConnectionSpoke())
        dropConnections();
    if (!easy_ || !multi_) {
        result.error = "the HTTP transport could not be initialised";
        return result;
    }
    // Without reuse nothing carries over, TLS sessions included: a handle of its own.
    EasyHandle ownHandle;
    if (!transfer.settings.reuseConnections)
        ownHandle.reset(curl_easy_init());
    CURL *easy = transfer.settings.reuseConnections ? easy_.get() : ownHandle.get();
    CURLM *multi = multi_.get();
    if (easy == nullptr) {
        result.error = "the request object could not be created";
        return result;
    }
    Exchange &exchange = *exchange_;
    exchange.start(transfer.settings.bodyLimit, transfer.settings.stallTimeout);
    inFlight_ = &exchange;
    exchange.easy = easy;
    struct EndOfExchange {
        CurlTransport &transport;
        ~EndOfExchange() {
            transport.inFlight_ = nullptr;
            transport.wait_ = nullptr;
            transport.armedFor_.reset();
        }
    } endOfExchange{*this};

    const bool kept = easy == easy_.get();
    bool ready = kept && easyConfigured_ && configureRequest(easy, transfer, &held_);
    if (!ready) {
        curl_easy_reset(easy);
        ready = configureHandle(easy, transfer.settings.reuseConnections) &&
                configureRequest(easy, transfer, nullptr);
    }
    if (kept) {
        easyConfigured_ = ready;
        held_ = transfer;
    }
    if (!ready || curl_multi_add_handle(multi, easy) != CURLM_OK) {
        result.error = "the request could not be opened";
        return result;
    }

    PollWait blocking;
    wait_ = wait != nullptr ? wait : &blocking;
    for (const auto &[socket, interest] : watched_)
        wait_->watch(socket, interest);
    act(CURL_SOCKET_TIMEOUT, 0);
    if (!exchange.finished)
        wait_->run(*this);
    wait_ = nullptr;
    const bool done = exchange.done;
    const CURLcode outcome = exchange.outcome;

    long connects = 0;
    if (curl_easy_getinfo(easy, CURLINFO_NUM_CONNECTS, &connects) == CURLE_OK && connects > 0) {
        result.connectionsOpened = static_cast<std::uint64_t>(connects);
        result.newConnection = true;
    }
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.status);
    curl_multi_remove_handle(multi, easy);
    result.bytesReceived = exchange.body.size();

    if (done && outcome == CURLE_OK) {
        result.complete = true;
        result.body = std::move(exchange.body);
        return result;
    }
    // Whatever the connection holds now is in doubt: the next exchange starts afresh, on a new
    // connection and from a handle set up anew.
    dropConnections();
    if (kept)
        easyConfigured_ = false;
    result.status = 0;
    result.newConnection = false;
    if (exchange.stalled)
        result.error = "no data arrived within the stall time-out";
    else if (exchange.failure != CURLM_OK)
        result.error = curl_multi_strerror(exchange.failure);
    else if (!done)
        result.error = "the wait for the answer ended before it came";
    else if (exchange.resendRefused)
        result.error = "the connection closed before any answer arrived";
    else if (exchange.overLimit || outcome == CURLE_FILESIZE_EXCEEDED)
        result.error = "the answer is larger than the limit";
    else if (exchange.outOfMemory)
        result.error = "out of memory while receiving the answer";
    else if (exchange.error[0] != '\0')
        result.error = exchange.error;
    else
        result.error = curl_easy_strerror(outcome);
    return result;
}

} // namespace platform::curl

extern "C" __attribute__((visibility("default"))) platform::Transport *quillory_transport() {
    static platform::curl::CurlTransport transport;
    return &transport;
}
