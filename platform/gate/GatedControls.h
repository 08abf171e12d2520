// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

class QAbstractButton;
class QLineEdit;
class QObject;
class QWidget;

namespace platform {

// Whether `control` may act or change now: never while the running command waits, always from
// the running command's own code, and otherwise only on a window that is shown. A window that was
// never shown is not on the desktop, out of a screen reader's reach, and counts as shown.
bool mayAct(const QWidget &control);

// Runs `command` as one command, unless another command runs or `control` may not act.
bool runCommand(const QWidget &control, const std::function<void()> &command);

// Runs `command` as one command when `button` is clicked, if the button was admitted both when it
// was pressed and when the click landed: a screen reader's press lands 100 ms later, and a press
// made while a command waited must not land once it has ended.
void connectCommand(QAbstractButton &button, QObject &context, std::function<void()> command);

// Makes `box` keep its text against every change the gate does not admit, whoever makes it:
// typing, a paste, an input method or a screen reader setting, inserting or deleting text. A
// screen reader hears of no change refused (once installAccessibilityAndGateHooks has run).
void guardTextBox(QLineEdit &box);
bool isGuardedTextBox(const QLineEdit &box);

} // namespace platform
