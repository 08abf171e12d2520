// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later
//
// cpp-httplib hands its handlers no connection and times nothing itself, so this process puts its
// own SSL_read, SSL_write and poll in front of OpenSSL's and the C library's. The library's calls
// bind to these first (an executable's own definitions come first in the dynamic linker's search
// order), and each one forwards to the real function found after it.
#include "bench/tools/ConnectionClock.h"

#include <openssl/ssl.h>

#include <dlfcn.h>
#include <poll.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace {

using Clock = std::chrono::steady_clock;

template <class Function> Function *next(const char *name) {
    return reinterpret_cast<Function *>(dlsym(RTLD_NEXT, name));
}

struct Exchange {
    bool open = false;     // a request has been read and its answer is not yet complete
    bool answered = false; // at least one byte of the answer has gone out
    Clock::time_point mark;
};

struct Ledger {
    std::mutex mutex;
    std::unordered_map<const SSL *, Exchange> connections;
    ConnectionTime total;
    std::optional<Clock::time_point> spanStart;
    Clock::time_point spanEnd;
};

Ledger &ledger() {
    static Ledger instance;
    return instance;
}

// When the last poll on this thread found its connection readable: the request's arrival, as
// near as the service can see it.
thread_local std::optional<Clock::time_point> readableAt;

} // namespace

extern "C" int poll(pollfd *fds, nfds_t count, int timeout) {
    static auto *const real = next<int(pollfd *, nfds_t, int)>("poll");
    const int ready = real(fds, count, timeout);
    if (ready > 0 && count == 1 && (fds[0].revents & POLLIN) != 0)
        readableAt = Clock::now();
    return ready;
}

extern "C" int SSL_read(SSL *ssl, void *buffer, int size) {
    static auto *const real = next<int(SSL *, void *, int)>("SSL_read");
    const Clock::time_point entered = Clock::now();
    const int read = real(ssl, buffer, size);
    const Clock::time_point start = readableAt.value_or(entered);
    readableAt.reset();
    if (read <= 0)
        return read;
    Ledger &l = ledger();
    std::lock_guard<std::mutex> lock(l.mutex);
    Exchange &exchange = l.connections[ssl];
    if (!exchange.open || exchange.answered) {
        // The first bytes of a new request: whatever was answered before is complete.
        exchange = {true, false, start};
        ++l.total.exchanges;
        if (!l.spanStart)
            l.spanStart = start;
    }
    return read;
}

extern "C" int SSL_write(SSL *ssl, const void *buffer, int size) {
    static auto *const real = next<int(SSL *, const void *, int)>("SSL_write");
    const int written = real(ssl, buffer, size);
    if (written <= 0)
        return written;
    const Clock::time_point now = Clock::now();
    Ledger &l = ledger();
    std::lock_guard<std::mutex> lock(l.mutex);
    const auto found = l.connections.find(ssl);
    if (found == l.connections.end() || !found->second.open)
        return written;
    Exchange &exchange = found->second;
    l.total.nanoseconds +=
        std::chrono::duration_cast<std::chrono::nanoseconds>(now - exchange.mark).count();
    exchange.mark = now;
    exchange.answered = true;
    l.spanEnd = now;
    return written;
}

ConnectionTime connectionTime() {
    Ledger &l = ledger();
    std::lock_guard<std::mutex> lock(l.mutex);
    ConnectionTime time = l.total;
    if (l.spanStart && l.spanEnd > *l.spanStart)
        time.spanNanoseconds =
            std::chrono::duration_cast<std::chrono::nanoseconds>(l.spanEnd - *l.spanStart).count();
    return time;
}

void markSpan() {
    Ledger &l = ledger();
    std::lock_guard<std::mutex> lock(l.mutex);
    l.spanStart.reset();
}
