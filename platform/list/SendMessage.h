// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

class QWidget;

namespace platform {

constexpr unsigned LB_SETHORIZONTALEXTENT = 0x194;

// Sends a list-box message to a window. Only LB_SETHORIZONTALEXTENT to a ListBox is understood
// (wParam is the extent in pixels); anything else is ignored and returns 0.
std::intptr_t SendMessageA(QWidget *hWnd, unsigned msg, std::intptr_t wParam, std::intptr_t lParam);

} // namespace platform
