// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "demo/LocalService.h"

#include <string>
#include <vector>

namespace demo {

// The demo account's mailboxes, newest first: more received messages than one list request
// returns, so that deleting some brings older ones into the list, and a smaller sent mailbox.
// The same every time, so screenshots and the README agree.
std::vector<demo::StoredMessage> receivedMessages(const std::string &user);
std::vector<demo::StoredMessage> sentMessages(const std::string &user);

} // namespace demo
