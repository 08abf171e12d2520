// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/LoopbackServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>

namespace testing_support {

namespace {

// Owns one file descriptor.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(Descriptor &&other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor &operator=(Descriptor &&other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset(int fd = -1) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A listening socket on 127.0.0.1:port (0: an ephemeral port).
Descriptor listenOn(int port) {
    Descriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const int on = 1;
    const sockaddr_in address = loopback(port);
    if (!socket.valid() ||
        ::setsockopt(socket.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::bind(socket.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(socket.get(), 16) != 0)
        return Descriptor();
    return socket;
}

Descriptor connectTo(int port) {
    Descriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_in address = loopback(port);
    if (!socket.valid() ||
        ::connect(socket.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return Descriptor();
    return socket;
}

// The close that ends `fd` will send a reset instead of an orderly end.
void abortOnClose(int fd) {
    const linger abortive{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
}

bool sendAll(int fd, const char *data, std::size_t size) {
    for (std::size_t sent = 0; sent < size;) {
        const ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

enum class Forwarded { Some, End, Broken };

Forwarded forward(int from, int to) {
    std::array<char, 65536> buffer;
    const ssize_t got = ::recv(from, buffer.data(), buffer.size(), 0);
    if (got == 0)
        return Forwarded::End;
    if (got < 0)
        return Forwarded::Broken;
    return sendAll(to, buffer.data(), static_cast<std::size_t>(got)) ? Forwarded::Some
                                                                     : Forwarded::Broken;
}

} // namespace

struct LoopbackServer::Impl {
    Job job;
    int port = -1;
    // A byte here makes the accepting thread look at the commands.
    Descriptor wakeRead;
    Descriptor wakeWrite;
    // Closing the write end stops the server: every wait sees the read end end.
    Descriptor stopRead;
    Descriptor stopWrite;
    std::thread acceptor;

    mutable std::mutex mutex;
    std::condition_variable changed;
    bool wantOpen = false;
    int remaining = -1; // connections to accept before the listener closes; -1: no limit
    bool listening = false;
    int accepted = 0;
    std::vector<std::string> heads;

    // The accepting thread's alone once it runs.
    Descriptor listener;
    std::vector<std::thread> connections;

    void wake() const {
        const char byte = 1;
        (void)!::write(wakeWrite.get(), &byte, 1);
    }

    // Called with the lock held.
    void closeListener() {
        listener.reset();
        listening = false;
        changed.notify_all();
    }

    void applyCommands() {
        std::lock_guard<std::mutex> lock(mutex);
        if (wantOpen) {
            if (!listener.valid())
                listener = listenOn(port);
            listening = listener.valid();
            remaining = -1;
            wantOpen = false;
            changed.notify_all();
        }
        if (remaining == 0 && listener.valid())
            closeListener();
    }

    void acceptOne() {
        const int fd = ::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return;
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++accepted;
            // Closed before the job starts, so that the next connect is refused for sure.
            if (remaining > 0 && --remaining == 0)
                closeListener();
        }
        connections.emplace_back([this, fd] {
            const Descriptor owned(fd);
            Connection connection(fd, *this);
            job(connection);
        });
    }

    void run() {
        for (;;) {
            applyCommands();
            std::array<pollfd, 3> fds{{{stopRead.get(), POLLIN, 0},
                                       {wakeRead.get(), POLLIN, 0},
                                       {listener.get(), POLLIN, 0}}};
            if (::poll(fds.data(), fds.size(), -1) < 0)
                continue;
            if (fds[0].revents != 0)
                break;
            if (fds[1].revents != 0) {
                std::array<char, 64> drain;
                while (::read(wakeRead.get(), drain.data(), drain.size()) > 0) {
                }
            }
            if (listener.valid() && fds[2].revents != 0)
                acceptOne();
        }
        for (std::thread &connection : connections)
            connection.join();
    }
};

int LoopbackServer::Connection::waitForInput(int other) const {
    std::array<pollfd, 3> fds{
        {{server_.stopRead.get(), POLLIN, 0}, {socket_, POLLIN, 0}, {other, POLLIN, 0}}};
    for (;;) {
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (fds[0].revents != 0)
            return -1;
        if (fds[1].revents != 0)
            return socket_;
        if (fds[2].revents != 0)
            return other;
    }
}

void LoopbackServer::Connection::keepHead(std::string head) {
    std::lock_guard<std::mutex> lock(server_.mutex);
    server_.heads.push_back(std::move(head));
}

void LoopbackServer::Connection::endWithReset() {
    abortOnClose(socket_);
}

LoopbackServer::LoopbackServer(Job job) : impl_(std::make_unique<Impl>()) {
    Impl &impl = *impl_;
    impl.job = std::move(job);
    std::array<int, 2> wake{};
    std::array<int, 2> stop{};
    if (::pipe2(wake.data(), O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    impl.wakeRead.reset(wake[0]);
    impl.wakeWrite.reset(wake[1]);
    if (::pipe2(stop.data(), O_CLOEXEC) != 0)
        return;
    impl.stopRead.reset(stop[0]);
    impl.stopWrite.reset(stop[1]);
    impl.listener = listenOn(0);
    sockaddr_in address{};
    socklen_t size = sizeof address;
    if (!impl.listener.valid() ||
        ::getsockname(impl.listener.get(), reinterpret_cast<sockaddr *>(&address), &size) != 0)
        return;
    impl.port = ntohs(address.sin_port);
    impl.listening = true;
    impl.acceptor = std::thread([&impl] { impl.run(); });
}

LoopbackServer::~LoopbackServer() {
    impl_->stopWrite.reset();
    if (impl_->acceptor.joinable())
        impl_->acceptor.join();
}

bool LoopbackServer::isListening() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->listening;
}

int LoopbackServer::port() const {
    return impl_->port;
}

std::string LoopbackServer::root() const {
    return "http://127.0.0.1:" + std::to_string(impl_->port);
}

void LoopbackServer::closeAfter(int count) {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    if (!impl_->acceptor.joinable())
        return;
    impl_->remaining = count;
    if (count > 0)
        return;
    impl_->wake();
    impl_->changed.wait(lock, [this] { return !impl_->listening; });
}

bool LoopbackServer::open() {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    if (!impl_->acceptor.joinable())
        return false;
    impl_->wantOpen = true;
    impl_->wake();
    impl_->changed.wait(lock, [this] { return !impl_->wantOpen; });
    return impl_->listening;
}

int LoopbackServer::accepted() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->accepted;
}

std::vector<std::string> LoopbackServer::heads() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->heads;
}

LoopbackServer::Job forwardTo(int upstreamPort) {
    return [upstreamPort](LoopbackServer::Connection &down) {
        const Descriptor up = connectTo(upstreamPort);
        if (!up.valid()) {
            down.endWithReset();
            return;
        }
        Forwarded state = Forwarded::Some;
        while (state == Forwarded::Some) {
            const int ready = down.waitForInput(up.get());
            if (ready < 0)
                return;
            state = ready == up.get() ? forward(up.get(), down.socket())
                                      : forward(down.socket(), up.get());
        }
        if (state == Forwarded::Broken) {
            down.endWithReset();
            abortOnClose(up.get());
        }
    };
}

LoopbackServer::Job answerEach(std::string body) {
    const std::string response =
        "HTTP/1.1 200 OK\r\nContent-Type: application/xml; charset=utf-8\r\nContent-Length: " +
        std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    return [response](LoopbackServer::Connection &connection) {
        std::string received;
        std::array<char, 65536> buffer;
        std::size_t headEnd = std::string::npos;
        while (headEnd == std::string::npos && connection.waitForInput() >= 0) {
            const ssize_t got = ::recv(connection.socket(), buffer.data(), buffer.size(), 0);
            if (got <= 0)
                return;
            received.append(buffer.data(), static_cast<std::size_t>(got));
            headEnd = received.find("\r\n\r\n");
        }
        if (headEnd == std::string::npos)
            return;
        connection.keepHead(received.substr(0, headEnd));
        sendAll(connection.socket(), response.data(), response.size());
    };
}

} // namespace testing_support
