// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <memory>
#include <string>
#include <vector>

// A loopback HTTP listener that takes requests of any size, keeps the head of each (request line
// and headers, as received) and answers every one with 200 and `body`. The local service cannot
// stand in here: its HTTP library refuses a header line longer than 8 KiB before any handler runs.
class RequestCatcher {
public:
    explicit RequestCatcher(std::string body);
    ~RequestCatcher();
    RequestCatcher(const RequestCatcher &) = delete;
    RequestCatcher &operator=(const RequestCatcher &) = delete;

    bool isListening() const;
    // "http://127.0.0.1:<port>"
    std::string root() const;
    // The heads received so far, in order.
    std::vector<std::string> heads() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
