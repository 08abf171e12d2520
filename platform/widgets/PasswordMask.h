// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QChar>

class QLineEdit;

namespace platform {

// Makes the box a password box that masks every character with `mask`, whatever the style would
// draw.
void setPasswordCharacter(QLineEdit &box, QChar mask);

} // namespace platform
