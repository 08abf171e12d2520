// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <functional>

namespace platform {

// The classic message-box style numbers the program passes, and the answers it can get back.
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbYesNo = 4,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
};

enum MsgBoxResult : int {
    vbOK = 1,
    vbYes = 6,
    vbNo = 7,
};

// Where code without windows sends its messages: shows `text` in a box of `style` and returns
// the answer. The windows pass platform::MsgBox; tests pass a recorder.
using MessageBoxFn = std::function<int(const QString &text, int style)>;

} // namespace platform
