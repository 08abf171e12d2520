// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "service/MessageId.h"

#include "platform/Failure.h"

namespace service {

std::int32_t parseMessageId(const QString &text) {
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    // toInt() also takes blanks around the digits; an ID is its digits alone.
    if (!ok || text.trimmed().size() != text.size())
        throw platform::Failure("the message ID is not a signed 32-bit decimal number");
    return value;
}

} // namespace service
