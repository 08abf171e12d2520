// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "demo/TlsHandshakeCounter.h"

#include <openssl/ssl.h>

namespace demo {
namespace {

// Where a context keeps the counter that counts its handshakes.
int counterIndex() {
    static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

} // namespace

void TlsHandshakeCounter::attach(SSL_CTX *context) {
    SSL_CTX_set_ex_data(context, counterIndex(), this);
    SSL_CTX_set_info_callback(context, &TlsHandshakeCounter::onInfo);
}

TlsHandshakeCounter::Counts TlsHandshakeCounter::counts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return counts_;
}

void TlsHandshakeCounter::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    counts_ = {};
}

void TlsHandshakeCounter::onInfo(const SSL *ssl, int where, int) {
    if ((where & SSL_CB_HANDSHAKE_DONE) == 0)
        return;
    auto *counter = static_cast<TlsHandshakeCounter *>(
        SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), counterIndex()));
    if (counter == nullptr)
        return;
    std::lock_guard<std::mutex> lock(counter->mutex_);
    ++(SSL_session_reused(const_cast<SSL *>(ssl)) ? counter->counts_.resumed
                                                  : counter->counts_.full);
}

} // namespace demo
