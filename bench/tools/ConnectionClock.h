// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

// The local service's time answering, taken at its connections: each exchange runs from the moment
// its request became readable on the connection (or was first read from it) to the moment the
// last byte of its answer was handed to it. What cpp-httplib does to read, route and write is in
// it; the client's and the kernel's time in between is not.
struct ConnectionTime {
    std::uint64_t exchanges = 0;
    std::int64_t nanoseconds = 0;
    // From the first request's arrival after the last markSpan() to the last byte answered since:
    // a run of exchanges as long as the service saw it, the client's time between them included.
    std::int64_t spanNanoseconds = 0;
};

// Since the process started, over every TLS connection the service served.
ConnectionTime connectionTime();
void markSpan();
