// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace platform {

// How a screen reader sees a ListBox: a list whose rows are check boxes named by their text,
// described by their outcome, reading checked or not, whose one action toggles the check mark as
// Space does (through the command gate) and leaves the selection as it is.
//
// For QAccessible::installFactory.
QAccessibleInterface *accessibleListBox(const QString &className, QObject *object);

} // namespace platform
