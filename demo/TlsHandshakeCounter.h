// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <mutex>

struct ssl_ctx_st;
struct ssl_st;

namespace demo {

// Counts the handshakes a TLS server context completes: full ones, and those that resumed an
// earlier session.
class TlsHandshakeCounter {
public:
    struct Counts {
        std::size_t full = 0;
        std::size_t resumed = 0;
    };

    void attach(ssl_ctx_st *context);
    Counts counts() const;
    void clear();

private:
    static void onInfo(const ssl_st *ssl, int where, int);

    mutable std::mutex mutex_;
    Counts counts_;
};

} // namespace demo
