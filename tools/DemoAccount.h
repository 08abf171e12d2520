// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The demo account's defaults, as the README states them. The demo service takes each from its
// command line when given there.
namespace demo {

inline constexpr const char *defaultAddress = "127.0.0.1";
inline constexpr int defaultPort = 8765;
inline constexpr const char *defaultUser = "demo";
inline constexpr const char *defaultPassword = "quillory-demo";

} // namespace demo
