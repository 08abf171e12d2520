// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace platform {

// Installs, once for the whole process, what the program's controls rely on from Qt before the
// first window is made: the accessible interfaces of the message list and of read-only text, the
// filter of text boxes' events (a password box's mask, a refused change's silence) and the focus
// kept during a command's waits. The program's owner calls it at start-up, as do tests that make
// controls without the program; a later call does nothing.
void installAccessibilityAndGateHooks();

} // namespace platform
