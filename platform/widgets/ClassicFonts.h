// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWidget;

namespace platform {

// Layout files hold whole point sizes only; a widget that needs 9.75 pt carries a dynamic
// property "pointSizeF" in its layout, applied here after the layout is built.
void applyPointSizes(QWidget &root);

} // namespace platform
