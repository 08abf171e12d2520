// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <memory>
#include <string>

namespace testing_support {

// A loopback port in front of another loopback port: every connection it accepts is forwarded
// byte for byte to `upstreamPort`. Unlike the local service it can stop listening, so that new
// connections are refused, and listen again on the same port while the service runs on. It also
// counts the connections it accepted, which makes it a listener that notices any visit.
class TcpGate {
public:
    explicit TcpGate(int upstreamPort);
    ~TcpGate();
    TcpGate(const TcpGate &) = delete;
    TcpGate &operator=(const TcpGate &) = delete;

    bool isListening() const;
    int port() const;
    // "http://127.0.0.1:<port>"
    std::string root() const;

    // Stops listening as soon as `count` more connections have been accepted; with 0 at once.
    // Returns when that is arranged (with 0: when the port refuses).
    void closeAfter(int count);
    // Listens again on the same port, with no limit. False when the port could not be bound.
    bool open();
    // Connections accepted since the gate was made.
    int accepted() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace testing_support
