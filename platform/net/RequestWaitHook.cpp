// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/net/RequestWaitHook.h"

#include <utility>

namespace platform {
namespace {

RequestWaitHookFactory &factory() {
    static RequestWaitHookFactory installed;
    return installed;
}

} // namespace

void setRequestWaitHook(RequestWaitHookFactory make) {
    factory() = std::move(make);
}

std::unique_ptr<RequestWaitHook> startRequestWaitHook() {
    return factory() ? factory()() : nullptr;
}

} // namespace platform
