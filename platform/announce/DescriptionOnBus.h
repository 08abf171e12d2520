// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QAccessibleInterface;

namespace platform {

// Tells the desktop's accessibility bus that `object`'s description is now its current text, the
// way a screen reader can speak it. Nothing happens while no accessibility bus is connected.
void sendDescriptionToBus(QAccessibleInterface &object);

} // namespace platform
