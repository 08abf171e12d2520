// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "messages/ListExtent.h"

#include <cfenv>
#include <cmath>

std::int32_t listExtentPixels(float twipsPerPixelX) {
    const float pixels = 18000.0f / twipsPerPixelX;
    // nearbyint rounds in the current mode, which is to nearest with ties to even by default.
    return static_cast<std::int32_t>(std::nearbyint(pixels));
}
