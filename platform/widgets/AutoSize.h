// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWidget;

namespace platform {

// Labels marked with the dynamic property "autoSize" in their layout take the size of their text
// or picture, whatever font the system substitutes for the one the layout names.
void applyAutoSizes(QWidget &root);

} // namespace platform
