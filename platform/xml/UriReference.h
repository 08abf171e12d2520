// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string_view>

namespace platform {

// Whether `text` is a URI reference, absolute or relative, as RFC 3986 writes them: what a
// namespace declaration must name. Only ASCII is allowed; anything else must be percent-encoded.
bool isUriReference(std::string_view text);

} // namespace platform
