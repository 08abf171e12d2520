// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/AccessibilityHooks.h"

#include "platform/widgets/AccessibleListBox.h"
#include "platform/widgets/FocusDuringWaits.h"
#include "platform/widgets/ReadOnlyText.h"
#include "platform/widgets/TextBoxEvents.h"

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
