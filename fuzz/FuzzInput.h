// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace fuzz_input {

// The input as the readers receive a response body: decoded as UTF-8, bad bytes replaced.
inline QString bodyText(const std::uint8_t *data, std::size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

// A broken promise of the code under test is a finding like a crash.
inline void require(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace fuzz_input
