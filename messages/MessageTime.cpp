// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "messages/MessageTime.h"

#include <QLocale>

QDateTime parseServiceTime(const QString &written) {
    return QLocale::c().toDateTime(written, QStringLiteral("ddd MMM dd HH:mm:ss t yyyy"));
}

QString shownTime(const QString &written) {
    const QDateTime time = parseServiceTime(written);
    if (!time.isValid())
        return written;
    return QLocale::system().toString(time.toLocalTime(), QLocale::ShortFormat);
}

QString copiedTime(const QString &written) {
    const QDateTime time = parseServiceTime(written);
    if (!time.isValid())
        return written;
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
