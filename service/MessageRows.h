// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace service {

// The list the reader appends message texts to, in document order.
class MessageRows {
public:
    virtual void AddItem(const QString &text) = 0;

protected:
    ~MessageRows() = default;
};

} // namespace service
