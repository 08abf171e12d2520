// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "service/MessageDetails.h"

#include <QString>

namespace service {

// The list the reader appends message texts to, in document order.
class MessageRows {
public:
    virtual void AddItem(const QString &text) = 0;
    // Who and when of the row AddItem appended last; a list that shows only texts keeps none.
    virtual void setLastRowDetails(const MessageDetails &) {}

protected:
    ~MessageRows() = default;
};

} // namespace service
