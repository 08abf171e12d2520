// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWidget;

namespace platform {

constexpr int SW_SHOWNORMAL = 1;

// Opens `file` with `operation` the way the desktop does. Only "open" of a web address is
// understood: it goes to the user's browser. The result is 42 when the desktop took the address
// and 0 when it did not; nothing is reported either way.
int ShellExecuteA(QWidget *hwnd, const char *operation, const char *file, const char *parameters,
                  const char *directory, int showCmd);

} // namespace platform
