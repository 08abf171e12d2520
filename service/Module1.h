// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstdint>

namespace service {

// The message-ID table and the message count, shared by all windows for the life of the program
// that owns it.
// Entry i holds the ID of the message in row i of the list.
struct Module1 {
    std::array<std::int32_t, 201> DM_IDs{};
    std::int16_t DM_Count = 0;

    // Entries 0 to 199 back to 0; entry 200 keeps its value.
    void clearListedIds();
};

} // namespace service
