// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/xml/ResponseBody.h"

#include <cstdint>

namespace service {

// Whether `body` is the destroyed message's document, as the service answers a destroy: no error
// document (no `hash` element anywhere), and the first message's first `id` has a first child
// whose value, read as the list reader reads IDs, is ID. Anything malformed names no message.
bool namesMessage(const platform::ResponseBody &body, std::int32_t ID);

} // namespace service
