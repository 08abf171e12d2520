// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>
#include <memory>

namespace platform {

// What a request calls while it waits for its answer. The request object knows no windows: the
// windows' side installs a hook that keeps them alive (platform/widgets/WindowKeepAlive.h); with
// none installed a request simply blocks.
class RequestWaitHook {
public:
    virtual ~RequestWaitHook() = default;
    // Called every few milliseconds while the request waits.
    virtual void keepAlive() = 0;
};

// Makes each request's wait, which lives from the request's start to its end.
using RequestWaitHookFactory = std::function<std::unique_ptr<RequestWaitHook>()>;
void setRequestWaitHook(RequestWaitHookFactory factory);
std::unique_ptr<RequestWaitHook> startRequestWaitHook();

} // namespace platform
