// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "messages/MessageTime.h"

#include <QLocale>
#include <QStringList>

namespace {

// "+0100" as seconds east of UTC.
std::optional<int> utcOffsetSeconds(const QString &text) {
    if (text.size() != 5 || (text.at(0) != QLatin1Char('+') && text.at(0) != QLatin1Char('-')))
        return std::nullopt;
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9'))
            return std::nullopt;
    }
    const int hours = text.mid(1, 2).toInt();
    const int minutes = text.mid(3, 2).toInt();
    if (hours > 14 || minutes > 59)
        return std::nullopt;
    const int seconds = hours * 3600 + minutes * 60;
    return text.at(0) == QLatin1Char('-') ? -seconds : seconds;
}

} // namespace

std::optional<QDateTime> parseServiceTime(const QString &written) {
    const QStringList parts = written.split(QLatin1Char(' '));
    if (parts.size() != 6)
        return std::nullopt;
    const QLocale english = QLocale::c();
    const QDate date = english.toDate(parts.at(1) + QLatin1Char(' ') + parts.at(2) +
                                          QLatin1Char(' ') + parts.at(5),
                                      QStringLiteral("MMM dd yyyy"));
    const QTime time = english.toTime(parts.at(3), QStringLiteral("HH:mm:ss"));
    const std::optional<int> offset = utcOffsetSeconds(parts.at(4));
    if (!date.isValid() || !time.isValid() || !offset ||
        parts.at(0) != english.dayName(date.dayOfWeek(), QLocale::ShortFormat))
        return std::nullopt;
    // The wall-clock time at that offset, as an instant.
    return QDateTime(date, time, Qt::UTC).addSecs(-*offset);
}

QString shownTime(const QString &written) {
    const std::optional<QDateTime> time = parseServiceTime(written);
    if (!time)
        return written;
    return QLocale::system().toString(time->toLocalTime(), QLocale::ShortFormat);
}

QString copiedTime(const QString &written) {
    const std::optional<QDateTime> time = parseServiceTime(written);
    if (!time)
        return written;
    return time->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
