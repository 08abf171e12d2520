// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QAccessibleInterface;
class QObject;
class QPlainTextEdit;
class QString;

namespace platform {

// Makes `text`, read-only, read-only to a screen reader too. Qt 6.4's own interface for a text
// area reports it read-only yet still inserts, deletes and replaces text on request: the one
// given here reads the same (its text, caret, selection and character boxes) and offers no edit.
void keepReadOnly(QPlainTextEdit &text);

// The interface keepReadOnly gives, for QAccessible::installFactory.
QAccessibleInterface *accessibleReadOnlyText(const QString &className, QObject *object);

} // namespace platform
