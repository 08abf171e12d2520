// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <stdexcept>

namespace platform {

// A step of a request or document operation that cannot go on. Each service method catches it in
// its one error region and shows its own fixed message.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace platform
