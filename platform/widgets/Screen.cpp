// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/Screen.h"

#include <QWidget>

namespace platform {

float screenTwipsPerPixelX(const QWidget &widget) {
    const int dpi = widget.logicalDpiX();
    return dpi > 0 ? 1440.0f / static_cast<float>(dpi) : 15.0f;
}

} // namespace platform
