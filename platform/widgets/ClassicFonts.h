// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QChar>

class QLineEdit;
class QWidget;

namespace platform {

// Layout files hold whole point sizes only; a widget that needs 9.75 pt carries a dynamic
// property "pointSizeF" in its layout, applied here after the layout is built.
void applyPointSizes(QWidget &root);

// Masks every character of the box with `mask`, whatever the style would draw.
void setPasswordCharacter(QLineEdit &box, QChar mask);

} // namespace platform
