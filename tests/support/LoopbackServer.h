// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// A listener on a loopback port for what the local service's HTTP library cannot do. It hands
// each connection it accepts to a job, on a thread of the connection's own, and counts them, so
// that it notices any visit. It can stop listening, so that new connections are refused, and
// listen again on the same port.
class LoopbackServer {
    struct Impl;

public:
    // One accepted connection, as its job sees it. Its socket closes when the job returns.
    class Connection {
    public:
        int socket() const { return socket_; }
        // Waits until the connection, or `other` when given, has input or has ended. Returns that
        // socket, or -1 once the server stops.
        int waitForInput(int other = -1) const;
        // Adds `head` to the server's heads().
        void keepHead(std::string head);
        // The close that ends the connection sends a reset instead of an orderly end.
        void endWithReset();

    private:
        friend class LoopbackServer;
        Connection(int socket, Impl &server) : socket_(socket), server_(server) {}

        int socket_;
        Impl &server_;
    };
    using Job = std::function<void(Connection &)>;

    explicit LoopbackServer(Job job);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer &) = delete;
    LoopbackServer &operator=(const LoopbackServer &) = delete;

    bool isListening() const;
    int port() const;
    // "http://127.0.0.1:<port>"
    std::string root() const;

    // Stops listening as soon as `count` more connections have been accepted; with 0 at once.
    // Returns when that is arranged (with 0: when the port refuses).
    void closeAfter(int count);
    // Listens again on the same port, with no limit. False when the port could not be bound.
    bool open();
    // Connections accepted since the server was made.
    int accepted() const;
    // The request heads its jobs kept, in the order they were kept.
    std::vector<std::string> heads() const;

private:
    std::unique_ptr<Impl> impl_;
};

// Forwards every connection byte for byte to 127.0.0.1:`upstreamPort`, which makes the server a
// gate in front of the local service. A connection that breaks on one side is reset on the other.
LoopbackServer::Job forwardTo(int upstreamPort);

// Reads a request's head, of any size, keeps it, answers with 200 and `body`, and closes. The
// local service cannot stand in here: its HTTP library refuses a header line longer than 8 KiB
// before any handler runs.
LoopbackServer::Job answerEach(std::string body);

} // namespace testing_support
