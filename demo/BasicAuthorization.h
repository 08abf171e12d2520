// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>

namespace demo {

struct BasicCredentials {
    std::string user;
    std::string password;
};

// The user and password in an Authorization header's value, or nothing when the value holds no
// Basic credentials.
std::optional<BasicCredentials> decodeBasicAuthorization(const std::string &value);

} // namespace demo
