// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// How requests behave beyond what the program asks of them. The program uses the defaults;
// tests shorten the time-outs and trust a certificate they made, benchmarks switch reuse off.
// The request object hands them to the transport whole, so they hold no Qt type.
struct RequestSettings {
    std::chrono::milliseconds connectTimeout{30000};
    // A transfer that receives no byte for this long fails.
    std::chrono::milliseconds stallTimeout{60000};
    // Every request ends within this, whatever the service sends and however slowly.
    std::chrono::milliseconds totalTimeout{120000};
    // An answer whose body (or whose headers) grow past this fails as no response. A full page
    // of 200 messages with their user objects is under 1 MB.
    std::size_t bodyLimit = std::size_t(32) << 20;
    // Extra certificate authority file to trust (PEM), its name in the local encoding; empty
    // means the system's store only.
    std::string extraCaFile;
    // Share connections, DNS answers and TLS sessions across request objects.
    bool reuseConnections = true;
};

RequestSettings &requestSettings();

// Puts the settings back as they were when it was made: a test changes them inside one.
class RequestSettingsScope {
public:
    RequestSettingsScope() : saved_(requestSettings()) {}
    ~RequestSettingsScope() { requestSettings() = saved_; }
    RequestSettingsScope(const RequestSettingsScope &) = delete;
    RequestSettingsScope &operator=(const RequestSettingsScope &) = delete;

private:
    RequestSettings saved_;
};

// Counts since the process started, for tests and benchmarks.
struct RequestCounters {
    std::uint64_t requests = 0;
    std::uint64_t connectionsOpened = 0;
};
RequestCounters requestCounters();
void countRequest(std::uint64_t connectionsOpened);

} // namespace platform
