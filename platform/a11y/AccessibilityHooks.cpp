// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/a11y/AccessibilityHooks.h"

#include "platform/a11y/AccessibleListBox.h"
#include "platform/a11y/ReadOnlyText.h"
#include "platform/a11y/TextBoxEvents.h"
#include "platform/gate/FocusDuringWaits.h"

#include <QAccessible>

namespace platform {

void installAccessibilityAndGateHooks() {
    // A second text filter in front of the first would hand every event to itself.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(&accessibleListBox);
    QAccessible::installFactory(&accessibleReadOnlyText);
    filterTextBoxEvents();
    keepFocusDuringWaits();
}

} // namespace platform
