// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace service {

inline bool isSuccessStatus(long status) {
    return status >= 200 && status <= 299;
}

} // namespace service
