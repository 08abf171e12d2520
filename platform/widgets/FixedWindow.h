// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWidget;

namespace platform {

// A top-level window with a fixed single border and a close box alone, sized to its layout.
void makeFixedWindow(QWidget &window);

// Shows the window centred on the screen it will appear on, as the active window.
void showCentred(QWidget &window);

// Shows the window where it was, as the active window, so that the keys go to it at once.
void showActive(QWidget &window);

// On a compositor that maximises a fixed window whatever it asks for, the window takes the size
// it is given while maximised or full screen, and is fixed again when it leaves that state.
// Call once the window has its platform window. For Qt 6.4's own Wayland title bar, which offers
// a maximise button whatever the window asks for: drop it once the Qt in use offers none there.
void acceptWholeScreen(QWidget &window);

} // namespace platform
