// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/MessageBoxStyle.h"

#include <memory>

class QMessageBox;

namespace platform {

// Shows a modal box for the whole program, titled with the application's name, and returns the
// answer. Style 36 (question, Yes/No) makes Yes the default button.
int MsgBox(const QString &text, int style);

// The box MsgBox shows for `text` and `style`, not yet shown: for rendering it without a person.
std::unique_ptr<QMessageBox> makeMessageBox(const QString &text, int style);

// Looks up the boxes' icons once, so that the first box the user meets does not wait for the
// icon theme.
void warmMessageBoxIcons();

// Tests answer boxes through this instead of a person: while set, MsgBox calls it and shows
// nothing. Reset it in each test's cleanup.
void setMessageBoxOverride(MessageBoxFn handler);
void clearMessageBoxOverride();

} // namespace platform
