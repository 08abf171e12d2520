// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// A name or time the service sent, made fit for a one-line place (a menu entry, a tool tip's
// first line, an accessible description): tabs, line breaks and other control characters become
// spaces, so that nothing starts a menu's shortcut column or a second line; direction controls
// are left out and a right-to-left text is isolated, so that it cannot reorder what follows; and
// it is cut to `longest` units, ending in "…". Rows and copies keep the service's text as sent.
QString oneLinePlaceText(const QString &serviceText, qsizetype longest = 64);
