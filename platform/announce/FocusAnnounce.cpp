// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/announce/FocusAnnounce.h"

#include <QAccessible>
#include <QApplication>
#include <QWidget>

namespace platform {

// Sends a screen reader a focus event by hand, for the focused item inside a widget if there is
// one, either at once or through the event queue.
void announceFocus(QWidget &widget) {
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface *shown = QAccessible::queryAccessibleInterface(&widget);
    if (shown == nullptr)
        return;
    if (QAccessibleInterface *item = shown->focusChild())
        shown = item;
    QAccessibleEvent focus(shown, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

void announceFocusLater() {
    QMetaObject::invokeMethod(
        qApp,
        [] {
            // Looked up when the queued call runs, so a focus that moved meanwhile is announced
            // where it now is.
            if (QWidget *focused = QApplication::focusWidget())
                announceFocus(*focused);
        },
        Qt::QueuedConnection);
}

} // namespace platform
