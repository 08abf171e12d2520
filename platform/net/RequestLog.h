// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace platform {

// The --verbose log: one line on standard error per request, saying what was asked and how it
// ended, so that a user can tell a refusal from a certificate problem. It never holds the
// credentials, a header or a body. Off unless switched on.
void setRequestLogging(bool on);

// A request that ended: answered with `status` when `failure` is empty, otherwise failed for
// that reason before any complete answer arrived.
void logRequest(const std::string &method, const std::string &url, long status,
                const std::string &failure, std::uint64_t bytesReceived,
                std::chrono::steady_clock::duration took);

} // namespace platform
