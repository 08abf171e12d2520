// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QString>

// The time a message was sent, as the service writes it: "Tue Apr 07 22:52:51 +0000 2009" (day
// and month in English, then the offset from UTC). The service writes +0000; Qt's reading of the
// offset is kept as it is: it also takes "UTC", "+00:00" or a zone's name, and refuses an offset
// beyond 14 hours, where no zone is. Anything else, a day of the week that does not match the
// date included, is no time (invalid); the user is shown what was written instead.
QDateTime parseServiceTime(const QString &written);

// The time in the user's own short format and time zone, or the text as written when it is no
// time the service writes.
QString shownTime(const QString &written);

// The time for a copy that a spreadsheet reads as a date and time, in the user's time zone:
// "2009-04-07 23:52:51"; the text as written when it is no time the service writes.
QString copiedTime(const QString &written);
