// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/net/Transport.h"

namespace platform {

// The process's transport. The first call loads its module from beside the program (or from
// the build tree, for a program run there); throws Failure when it cannot be loaded.
Transport &transport();

// Loads the module now, if it is not loaded yet, so that the first request does not wait for
// it. A module that cannot be loaded is reported by that first request.
void preloadTransport() noexcept;

} // namespace platform
