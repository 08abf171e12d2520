// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/net/RequestSettings.h"
#include "platform/net/TransferWait.h"

#include <cstdint>
#include <string>

namespace platform {

// One HTTP exchange as the request object hands it to the transport.
struct TransferRequest {
    std::string method;
    std::string url;
    std::string user;
    std::string password;
    RequestSettings settings;
};

struct TransferResult {
    // False when no complete response arrived; `error` says why.
    bool complete = false;
    long status = 0;
    std::string body;
    std::string error;
    // Body bytes that arrived, whether or not the response was complete.
    std::uint64_t bytesReceived = 0;
    std::uint64_t connectionsOpened = 0;
    // The request went out on a connection opened for it: its answer cannot be a late one meant
    // for an earlier request.
    bool newConnection = false;
};

// The HTTP transport, kept in a module of its own so that its libraries load only once the
// program is on the screen. perform() runs one exchange to its end, waiting on `wait` (the
// caller's event loop), or, without one, blocking until the exchange's sockets are ready. It sends
// each request once: a connection that dies before any answer fails the exchange, and the request
// is never sent again on another. Exchanges run one at a time: one started while another waits
// fails at once.
class Transport {
public:
    virtual ~Transport() = default;
    virtual TransferResult perform(const TransferRequest &transfer, TransferWait *wait) = 0;
    // Closes every kept connection, so that the next exchange starts on a new one.
    virtual void closeKeptConnections() = 0;
};

} // namespace platform

// What the module exports: the process's one transport, made on the first call.
extern "C" platform::Transport *quillory_transport();
using QuilloryTransportEntry = platform::Transport *(*)();
