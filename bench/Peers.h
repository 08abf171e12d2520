// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bench {

// What a developer could write instead of the program to delete the same messages, each against
// the same service with the same account: each first fetches the list on the connection it goes
// on to use, as the sign-in does, calls `ready` and then deletes the messages one request after
// another. Each returns the deletion's wall time in milliseconds and throws std::runtime_error when
// a request fails.
struct PeerTarget {
    std::string root; // "https://127.0.0.1:PORT"
    std::string caFile;
    std::string user = "alice";
    std::string password = "wonderland";
};

// libcurl with one easy handle, reused for every request: libcurl at its best.
double deleteWithLibcurl(const PeerTarget &target, const std::vector<std::int64_t> &ids,
                         const std::function<void()> &ready);

// HTTP/1.1 written by hand on one kept-alive TLS connection (OpenSSL): the least a client can do.
double deleteWithSocketClient(const PeerTarget &target, const std::vector<std::int64_t> &ids,
                              const std::function<void()> &ready);

// The curl command in a bash loop, one process per message: what a user would script.
double deleteWithCurlCommand(const PeerTarget &target, const std::vector<std::int64_t> &ids,
                             const std::function<void()> &ready);

// One libcurl easy handle kept for several requests. perform() returns the status, and throws
// std::runtime_error when no response arrives; the body is kept until the next request.
class LibcurlSession {
public:
    explicit LibcurlSession(const PeerTarget &target);
    ~LibcurlSession();
    LibcurlSession(const LibcurlSession &) = delete;
    LibcurlSession &operator=(const LibcurlSession &) = delete;
    long perform(const char *method, const std::string &path);
    const std::string &body() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace bench
