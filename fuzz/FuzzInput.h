// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/xml/ResponseBody.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace fuzz_input {

// The input as the readers receive a response body: the bytes as they arrived.
inline platform::ResponseBody body(const std::uint8_t *data, std::size_t size) {
    return platform::ResponseBody::fromBytes(
        std::string(reinterpret_cast<const char *>(data), size));
}

// A broken promise of the code under test is a finding like a crash.
inline void require(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace fuzz_input
