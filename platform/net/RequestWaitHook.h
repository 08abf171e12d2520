// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>
#include <memory>

namespace platform {

// What holds while a request waits for its answer, from the hook's construction, before the
// request goes out, to its destruction, once the answer is in. The request object knows no
// windows: the windows' side installs a hook that keeps them alive and lets nobody act
// (platform/gate/WindowKeepAlive.h). With a hook installed a request waits on Qt's event loop
// (EventLoopWait); with none it simply blocks.
class RequestWaitHook {
public:
    virtual ~RequestWaitHook() = default;
};

// Makes each request's wait, which lives from the request's start to its end.
using RequestWaitHookFactory = std::function<std::unique_ptr<RequestWaitHook>()>;
void setRequestWaitHook(RequestWaitHookFactory factory);
std::unique_ptr<RequestWaitHook> startRequestWaitHook();

} // namespace platform
