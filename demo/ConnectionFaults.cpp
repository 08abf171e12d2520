// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "demo/ConnectionFaults.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace demo {
namespace {

int portOf(const sockaddr_storage &address) {
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in &>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 &>(address).sin6_port);
    return -1;
}

} // namespace

std::vector<int> serviceSockets(int localPort, int remotePort) {
    std::vector<int> found;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const std::string name = entry.path().filename().string();
        char *end = nullptr;
        const long fd = std::strtol(name.c_str(), &end, 10);
        if (end == name.c_str() || *end != '\0')
            continue;
        sockaddr_storage local{}, peer{};
        socklen_t localSize = sizeof local, peerSize = sizeof peer;
        const int socket = static_cast<int>(fd);
        if (getsockname(socket, reinterpret_cast<sockaddr *>(&local), &localSize) != 0 ||
            getpeername(socket, reinterpret_cast<sockaddr *>(&peer), &peerSize) != 0)
            continue;
        if (portOf(local) == localPort && (remotePort < 0 || portOf(peer) == remotePort))
            found.push_back(socket);
    }
    return found;
}

// A TCP socket disconnected through AF_UNSPEC sends RST and stays a valid descriptor.
void resetConnection(int socket) {
    sockaddr unspecified{};
    unspecified.sa_family = AF_UNSPEC;
    (void)::connect(socket, &unspecified, sizeof unspecified);
}

} // namespace demo
