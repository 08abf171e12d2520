// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/TcpGate.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace testing_support {

namespace {

// One background thread polls the listener, a wake pipe and both ends of each forwarded
// connection, and copies bytes between the ends. The public methods run on other threads: they
// leave a request under the mutex, wake the thread through the pipe if it must act at once, and
// wait on a condition variable until it has acted. The port is picked once, in the constructor, so
// the listener can close and reopen on it while existing connections carry on.
sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A listening socket on 127.0.0.1:port (0: an ephemeral port), or -1.
int listenOn(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // Lets open() bind the same port again while connections accepted earlier on it are still open
    // or winding down.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const sockaddr_in address = loopback(port);
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(fd, 16) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const sockaddr_in address = loopback(port);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Ends a connection with a reset instead of an orderly close.
void closeWithReset(int fd) {
    // Lingering switched on with a timeout of zero makes close() drop unsent data and send a
    // reset.
    const linger abortive{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    ::close(fd);
}

enum class Forwarded { Some, End, Broken };

// Moves at most one buffer in one direction; what is left makes the next poll() return at once.
// End means an orderly close by the sender, Broken an error on either side.
Forwarded forward(int from, int to) {
    std::array<char, 65536> buffer;
    const ssize_t got = ::recv(from, buffer.data(), buffer.size(), 0);
    if (got == 0)
        return Forwarded::End;
    if (got < 0)
        return Forwarded::Broken;
    // send() may take only a part: of 65536 bytes it could take 40000, and the next turn sends the
    // other 25536. MSG_NOSIGNAL turns a vanished receiver into an error instead of a SIGPIPE that
    // would end the test program.
    for (ssize_t sent = 0; sent < got;) {
        const ssize_t n =
            ::send(to, buffer.data() + sent, static_cast<std::size_t>(got - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return Forwarded::Broken;
        sent += n;
    }
    return Forwarded::Some;
}

} // namespace

// The mutex guards stop, wantOpen, remaining, listening and accepted. The ports and the pipe are
// set before the thread starts and stay as they are until it has been joined, so they are read
// without it.
struct TcpGate::Impl {
    struct Pair {
        int down;
        int up;
    };

    int upstreamPort = 0;
    int port = -1;
    int wakeRead = -1;
    int wakeWrite = -1;
    std::thread thread;

    mutable std::mutex mutex;
    std::condition_variable changed;
    bool stop = false;
    bool wantOpen = false;
    int remaining = -1; // connections to accept before the listener closes; -1: no limit
    bool listening = false;
    int accepted = 0;

    // The gate thread's alone once it runs.
    int listener = -1;
    std::vector<Pair> pairs;

    // A failed write can be ignored: the pipe is non-blocking, and when it is full it is readable
    // already, so poll() returns anyway.
    void wake() const {
        const char byte = 1;
        (void)!::write(wakeWrite, &byte, 1);
    }

    // Called with the lock held.
    void closeListener() {
        if (listener >= 0)
            ::close(listener);
        listener = -1;
        listening = false;
        changed.notify_all();
    }

    // Applies what other threads asked for; false when the gate is to stop.
    bool applyCommands() {
        std::lock_guard<std::mutex> lock(mutex);
        if (stop)
            return false;
        // Handled before the check of `remaining`, and resets it: a 0 left over from closeAfter(0)
        // would otherwise close the new listener at once. An open listener is kept and only loses
        // its limit.
        if (wantOpen) {
            if (listener < 0)
                listener = listenOn(port);
            listening = listener >= 0;
            remaining = -1;
            wantOpen = false;
            changed.notify_all();
        }
        if (remaining == 0 && listener >= 0)
            closeListener();
        return true;
    }

    void acceptOne() {
        const int down = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (down < 0)
            return;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Counted before the upstream is tried, so a visit counts even if that fails. After
            // closeAfter(2) `remaining` goes 2, 1, 0 and the second connection closes the
            // listener; -1 is never counted down.
            ++accepted;
            // Closed before anything else happens, so that the next connect is refused for sure.
            if (remaining > 0 && --remaining == 0)
                closeListener();
        }
        const int up = connectTo(upstreamPort);
        if (up < 0) {
            closeWithReset(down);
            return;
        }
        pairs.push_back({down, up});
    }

    void run() {
        std::vector<pollfd> fds;
        while (applyCommands()) {
            fds.clear();
            // Slot 0 is the pipe, pair i has slots 1 + 2i and 2 + 2i, and the listener comes last:
            // with two pairs the pairs fill 1 to 4 and the listener is 5.
            fds.push_back({wakeRead, POLLIN, 0});
            for (const Pair &pair : pairs) {
                fds.push_back({pair.down, POLLIN, 0});
                fds.push_back({pair.up, POLLIN, 0});
            }
            const std::size_t listenerIndex = fds.size();
            if (listener >= 0)
                fds.push_back({listener, POLLIN, 0});
            if (::poll(fds.data(), fds.size(), -1) < 0)
                continue;

            // Emptied so that the next poll() can sleep again; the read end is non-blocking, so
            // the loop ends when nothing is left.
            if (fds[0].revents != 0) {
                std::array<char, 64> drain;
                while (::read(wakeRead, drain.data(), drain.size()) > 0) {
                }
            }
            std::vector<Pair> open;
            for (std::size_t i = 0; i < pairs.size(); ++i) {
                const Pair pair = pairs[i];
                Forwarded state = Forwarded::Some;
                if (fds[1 + 2 * i].revents != 0)
                    state = forward(pair.down, pair.up);
                if (state == Forwarded::Some && fds[2 + 2 * i].revents != 0)
                    state = forward(pair.up, pair.down);
                // An end in either direction closes both sides; a broken side is passed on to both
                // as a reset.
                if (state == Forwarded::Some) {
                    open.push_back(pair);
                } else if (state == Forwarded::Broken) {
                    closeWithReset(pair.down);
                    closeWithReset(pair.up);
                } else {
                    ::close(pair.down);
                    ::close(pair.up);
                }
            }
            pairs = std::move(open);
            // Accepting waits until the loop above is done, because a new pair would have no slot
            // in `fds`.
            if (listener >= 0 && listenerIndex < fds.size() && fds[listenerIndex].revents != 0)
                acceptOne();
        }
        for (const Pair &pair : pairs) {
            ::close(pair.down);
            ::close(pair.up);
        }
        if (listener >= 0)
            ::close(listener);
    }
};

// Any failure returns before the thread starts, which leaves isListening() false and makes
// closeAfter() and open() return at once.
TcpGate::TcpGate(int upstreamPort) : impl_(std::make_unique<Impl>()) {
    Impl &impl = *impl_;
    impl.upstreamPort = upstreamPort;
    std::array<int, 2> wake{};
    if (::pipe2(wake.data(), O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    impl.wakeRead = wake[0];
    impl.wakeWrite = wake[1];
    impl.listener = listenOn(0);
    if (impl.listener < 0)
        return;
    sockaddr_in address{};
    socklen_t size = sizeof address;
    if (::getsockname(impl.listener, reinterpret_cast<sockaddr *>(&address), &size) != 0)
        return;
    impl.port = ntohs(address.sin_port);
    impl.listening = true;
    impl.thread = std::thread([&impl] { impl.run(); });
}

// The pipe is closed only after the join, since the thread polls it to the end. A running thread
// closes the listener itself.
TcpGate::~TcpGate() {
    Impl &impl = *impl_;
    if (impl.thread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(impl.mutex);
            impl.stop = true;
        }
        impl.wake();
        impl.thread.join();
    } else if (impl.listener >= 0) {
        ::close(impl.listener);
    }
    if (impl.wakeRead >= 0)
        ::close(impl.wakeRead);
    if (impl.wakeWrite >= 0)
        ::close(impl.wakeWrite);
}

bool TcpGate::isListening() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->listening;
}

int TcpGate::port() const {
    return impl_->port;
}

std::string TcpGate::root() const {
    return "http://127.0.0.1:" + std::to_string(impl_->port);
}

void TcpGate::closeAfter(int count) {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    if (!impl_->thread.joinable())
        return;
    // A positive count needs no wake-up: acceptOne() reads it at the next connection.
    impl_->remaining = count;
    if (count > 0)
        return;
    impl_->wake();
    impl_->changed.wait(lock, [this] { return !impl_->listening; });
}

bool TcpGate::open() {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    if (!impl_->thread.joinable())
        return false;
    impl_->wantOpen = true;
    impl_->wake();
    // Waits for the request to be taken, not for `listening`, which stays false when the bind
    // fails.
    impl_->changed.wait(lock, [this] { return !impl_->wantOpen; });
    return impl_->listening;
}

int TcpGate::accepted() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->accepted;
}

} // namespace testing_support
