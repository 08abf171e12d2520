// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "service/MessageDetails.h"

#include <QString>

namespace platform {
class ListBox;
}

// Each row of the message list keeps the other party of its message (the sender of a received
// message, the recipient of a sent one) and the time it was sent, as the service wrote it, on the
// row itself, so that they go wherever the row goes and are gone with it. The row's summary line
// is made from them when it is first read.
void keepRowDetails(platform::ListBox &list, int row, const service::MessageDetails &details,
                    bool received);
QString otherPartyOf(const platform::ListBox &list, int row);
QString writtenTimeOf(const platform::ListBox &list, int row);

// The line that tells who and when: "From @name, <time>" or "To @name, <time>", the time in the
// user's short format or as written; just what is known when one is missing, empty without both.
QString rowSummary(const QString &otherParty, const QString &writtenTime, bool received);
