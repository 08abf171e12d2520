// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWidget;

namespace platform {

// Twips (1/1440 inch) per pixel across the screen the widget is on: 15 at 96 dots per inch.
float screenTwipsPerPixelX(const QWidget &widget);

} // namespace platform
