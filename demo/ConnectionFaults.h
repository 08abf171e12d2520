// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <vector>

// The socket tricks the local service plays on its own connections to stand for a broken
// network. cpp-httplib hands a handler no socket, so they find it among the process's descriptors.
namespace demo {

// The service's ends of its open connections on `localPort`, optionally only the one from
// `remotePort`.
std::vector<int> serviceSockets(int localPort, int remotePort = -1);

// Ends the connection at once with a reset; the descriptor stays valid for its owner to close.
void resetConnection(int socket);

} // namespace demo
