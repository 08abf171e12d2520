// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace platform {

// Ends the process with `status` once the event loop has returned and every window is gone.
//
// On Wayland, Qt 6.4's platform plugin can deadlock while it tears its connection down: its
// frame-event thread waits in wl_display_read_events() for a read the main event thread prepared
// and never cancelled, and the application's destructor waits for that thread for ever. What is
// left is a process without windows that never ends (seen about once in sixty exits on a loaded
// machine). There the process ends at once, before that teardown: nothing is left to save, and
// the compositor sees the connection close as the process goes. Elsewhere this returns `status`,
// for main to return.
int endAfterEventLoop(int status);

} // namespace platform
