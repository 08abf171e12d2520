// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

// The list's sideways scroll width: 18000 twips in pixels at the screen's twips per pixel, an
// exact half going to the even neighbour (1200 at 96 dots per inch).
std::int32_t listExtentPixels(float twipsPerPixelX);
