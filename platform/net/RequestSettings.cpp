// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/net/RequestSettings.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<std::uint64_t> requestsSent{0};
std::atomic<std::uint64_t> connectionsOpened{0};

} // namespace

RequestSettings &requestSettings() {
    static RequestSettings settings;
    return settings;
}

RequestCounters requestCounters() {
    RequestCounters counters;
    counters.requests = requestsSent.load();
    counters.connectionsOpened = connectionsOpened.load();
    return counters;
}

void countRequest(std::uint64_t connections) {
    ++requestsSent;
    connectionsOpened += connections;
}

} // namespace platform
