// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/net/curl/PollWait.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace platform::curl {

void PollWait::watch(int socket, int interest) {
    if (interest == None)
        watched_.erase(socket);
    else
        watched_[socket] = interest;
}

void PollWait::setTimer(long milliseconds) {
    if (milliseconds < 0)
        due_.reset();
    else
        due_ = Clock::now() + std::chrono::milliseconds(milliseconds);
}

void PollWait::run(TransferEvents &events) {
    std::vector<pollfd> polled;
    while (!finished_) {
        polled.clear();
        for (const auto &[socket, interest] : watched_) {
            short wanted = 0;
            if ((interest & Read) != 0)
                wanted |= POLLIN;
            if ((interest & Write) != 0)
                wanted |= POLLOUT;
            polled.push_back({socket, wanted, 0});
        }
        int timeout = -1;
        if (due_) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(*due_ - Clock::now()).count();
            timeout = static_cast<int>(std::clamp<long long>(left, 0, 60'000));
        }
        const int ready = ::poll(polled.data(), polled.size(), timeout);
        if (ready < 0 && errno != EINTR) {
            finished_ = true;
            break;
        }
        for (const pollfd &entry : polled) {
            if (finished_)
                break;
            if (entry.revents == 0)
                continue;
            const bool failed = (entry.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
            events.socketReady(entry.fd, failed || (entry.revents & POLLIN) != 0,
                               failed || (entry.revents & POLLOUT) != 0);
        }
        if (!finished_ && due_ && Clock::now() >= *due_) {
            due_.reset();
            events.timerDue();
        }
    }
}

} // namespace platform::curl
