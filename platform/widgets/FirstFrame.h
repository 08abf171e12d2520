// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

class QWidget;

namespace platform {

// Runs `then` once, from the event loop, just after `window` has painted for the first time:
// work that can wait until the program is on the screen.
void afterFirstFrame(QWidget &window, std::function<void()> then);

} // namespace platform
