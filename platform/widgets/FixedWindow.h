// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWidget;

namespace platform {

// A top-level window with a fixed single border and a close box alone, sized to its layout.
void makeFixedWindow(QWidget &window);

// Shows the window centred on the screen it will appear on.
void showCentred(QWidget &window);

} // namespace platform
