// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <cstdint>

namespace service {

// Decimal digits with an optional leading sign (leading zeros allowed) as a signed 32-bit
// message ID; anything else, or a value out of range, throws platform::Failure.
std::int32_t parseMessageId(const QString &text);

} // namespace service
