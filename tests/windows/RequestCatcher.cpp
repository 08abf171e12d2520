// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/windows/RequestCatcher.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Owns one socket.
class Socket {
public:
    explicit Socket(int fd = -1) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // The source is left with -1, so only one of the two closes the descriptor.
    Socket(Socket &&other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Socket &operator=(Socket &&other) noexcept {
        // The descriptor held until now goes to `other`, whose destructor closes it.
        std::swap(fd_, other.fd_);
        return *this;
    }
    Socket(const Socket &) = delete;
    Socket &operator=(const Socket &) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

// Also true when the peer has hung up or failed, which the recv() or accept4() that follows then
// reports. False on a timeout.
bool readable(int fd, int timeoutMs) {
    pollfd watched{fd, POLLIN, 0};
    return ::poll(&watched, 1, timeoutMs) > 0;
}

bool sendAll(int fd, const std::string &data) {
    for (std::size_t sent = 0; sent < data.size();) {
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

struct RequestCatcher::Impl {
    Socket listener;
    int port = 0;
    std::string answer;
    std::atomic<bool> stopping{false};
    mutable std::mutex mutex;
    std::vector<std::string> heads;
    std::thread thread;

    void serve(int fd) {
        std::string received;
        std::array<char, 65536> buffer;
        std::size_t headEnd = std::string::npos;
        // A client that sends nothing for 100 ms before its head is complete is dropped: it gets
        // no answer and leaves no entry in `heads`.
        while (headEnd == std::string::npos && !stopping && readable(fd, 100)) {
            const ssize_t got = ::recv(fd, buffer.data(), buffer.size(), 0);
            if (got <= 0)
                return;
            received.append(buffer.data(), static_cast<std::size_t>(got));
            // Searches everything received so far, so a blank line split between two reads is
            // still found.
            headEnd = received.find("\r\n\r\n");
        }
        if (headEnd == std::string::npos)
            return;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            // Stored before the answer goes out, so a client that has its answer can rely on
            // heads() containing its request. The blank line that ends the head is left out.
            heads.push_back(received.substr(0, headEnd));
        }
        sendAll(fd, answer);
    }

    // Serves one connection at a time; the 100 ms timeout is what lets the loop notice `stopping`
    // without a connection to wake it.
    void run() {
        while (!stopping) {
            if (!readable(listener.get(), 100))
                continue;
            const Socket connection(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (connection.valid())
                serve(connection.get());
        }
    }
};

RequestCatcher::RequestCatcher(std::string body) : impl_(std::make_unique<Impl>()) {
    impl_->answer = "HTTP/1.1 200 OK\r\nContent-Type: application/xml; charset=utf-8\r\n"
                    "Content-Length: " +
                    std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    // Held locally until every step has worked. An early return closes it and leaves
    // impl_->listener invalid, which is how isListening() reports the failure.
    Socket listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (!listener.valid() ||
        ::bind(listener.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(listener.get(), 4) != 0 ||
        ::getsockname(listener.get(), reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return;
    impl_->port = ntohs(address.sin_port);
    impl_->listener = std::move(listener);
    impl_->thread = std::thread([impl = impl_.get()] { impl->run(); });
}

// The thread uses the Impl through a plain pointer, so it must be joined before impl_ is
// destroyed.
RequestCatcher::~RequestCatcher() {
    impl_->stopping = true;
    if (impl_->thread.joinable())
        impl_->thread.join();
}

bool RequestCatcher::isListening() const {
    return impl_->listener.valid();
}

std::string RequestCatcher::root() const {
    return "http://127.0.0.1:" + std::to_string(impl_->port);
}

// Returns a copy made under the lock, since the thread may add to the list at any time.
std::vector<std::string> RequestCatcher::heads() const {
    const std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->heads;
}
