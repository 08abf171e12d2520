// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>
#include <memory>

namespace platform {

// What a request does while it waits for its answer. The request object knows no windows: the
// windows' side installs a wait that keeps them alive (platform/widgets/RequestWait.h); with none
// installed a request simply blocks.
class RequestWaiting {
public:
    virtual ~RequestWaiting() = default;
    // Called every few milliseconds while the request waits.
    virtual void keepAlive() = 0;
};

// Makes each request's wait, which lives from the request's start to its end.
using RequestWaitingFactory = std::function<std::unique_ptr<RequestWaiting>()>;
void setRequestWaiting(RequestWaitingFactory factory);
std::unique_ptr<RequestWaiting> startRequestWaiting();

} // namespace platform
