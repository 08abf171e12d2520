// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/net/RequestWaiting.h"

#include <utility>

namespace platform {
namespace {

RequestWaitingFactory &factory() {
    static RequestWaitingFactory installed;
    return installed;
}

} // namespace

void setRequestWaiting(RequestWaitingFactory make) {
    factory() = std::move(make);
}

std::unique_ptr<RequestWaiting> startRequestWaiting() {
    return factory() ? factory()() : nullptr;
}

} // namespace platform
