// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/net/TransferWait.h"

#include <chrono>
#include <map>
#include <optional>

namespace platform::curl {

// The wait of a caller with no event loop: poll() on the exchange's sockets until one is ready
// or its timer is due, nothing else served.
class PollWait final : public TransferWait {
public:
    void watch(int socket, int interest) override;
    void setTimer(long milliseconds) override;
    void run(TransferEvents &events) override;
    void finish() override { finished_ = true; }

private:
    using Clock = std::chrono::steady_clock;

    std::map<int, int> watched_;
    std::optional<Clock::time_point> due_;
    bool finished_ = false;
};

} // namespace platform::curl
