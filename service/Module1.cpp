// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "service/Module1.h"

namespace service {

void Module1::clearListedIds() {
    for (int i = 0; i <= 199; ++i)
        DM_IDs[static_cast<std::size_t>(i)] = 0;
}

} // namespace service
