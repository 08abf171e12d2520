// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWidget;

namespace platform {

// Tells a screen reader that the focus is on `widget`, or on the item inside it that has the
// focus (a list's current row), as if it had just moved there.
void announceFocus(QWidget &widget);

// The same for whatever has the focus once the events already posted have been handled: after
// the focus event Qt sends for the widget that took the focus itself, which would name only it.
void announceFocusLater();

} // namespace platform
