// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace platform {

// Once called (installAccessibilityAndGateHooks), while a command waits, the focus moves only
// inside the box the command has open: a screen reader's focus grab, a timer or a queued call that
// moves it elsewhere is put back at once. The window manager still activates windows (the focus
// entering or leaving a window is left alone), and the focus returns where a closed box leaves it.
void keepFocusDuringWaits();

} // namespace platform
