// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/list/SendMessage.h"

#include "platform/list/ListBox.h"

namespace platform {

// Turns one list-box message into a call on ListBox; a null window or one of another class fails
// the cast and gets 0.
std::intptr_t SendMessageA(QWidget *hWnd, unsigned msg, std::intptr_t wParam, std::intptr_t) {
    auto *list = qobject_cast<ListBox *>(hWnd);
    if (!list || msg != LB_SETHORIZONTALEXTENT)
        return 0;
    list->setHorizontalExtent(static_cast<int>(wParam));
    return 0;
}

} // namespace platform
