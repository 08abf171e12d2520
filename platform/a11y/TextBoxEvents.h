// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace platform {

// What a text box tells a screen reader about its text. Qt 6.4's line edit hands every change,
// character by character, to the accessibility bridge, a password box's included: any client of
// the desktop's accessibility bus could read the password as it is typed, and a screen reader
// speaks it aloud. Once installed, the text events of a box that hides its text (Password,
// PasswordEchoOnEdit) carry only its mask characters, however the box was made, a NoEcho box's
// none, and those of a box whose change the command gate refuses are not sent at all (the box keeps
// its text, so nothing changed). Every other event goes on as Qt sent it. Installed once, in front
// of whatever update handler is installed then (installAccessibilityAndGateHooks).
void filterTextBoxEvents();

} // namespace platform
