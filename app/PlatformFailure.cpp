// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/PlatformFailure.h"

#include <QRegularExpression>

namespace {

// Qt's own words for a platform it has no plugin for, and for the list of those it has.
const QRegularExpression
    kNotFound(QStringLiteral(R"re(Could not find the Qt platform plugin "([^"]*)")re"));
const QRegularExpression
    kAvailable(QStringLiteral(R"re(Available platform plugins are: ([^\n]*?)\.?\s*$)re"));

} // namespace

QString platformFailureLine(const QStringList &messages, const QString &variables) {
    QStringList missing;
    QString available;
    for (const QString &message : messages) {
        const QRegularExpressionMatch notFound = kNotFound.match(message);
        if (notFound.hasMatch() && !missing.contains(notFound.captured(1)))
            missing << notFound.captured(1);
        const QRegularExpressionMatch list = kAvailable.match(message);
        if (list.hasMatch())
            available = list.captured(1);
    }
    if (missing.isEmpty())
        return QStringLiteral("quillory: cannot open a display (%1)").arg(variables);

    // The first one asked for is the one the user meant; any after it were Qt's fallbacks.
    const QString &platform = missing.first();
    QString line =
        QStringLiteral("quillory: cannot load Qt's platform plugin \"%1\": it is not installed")
            .arg(platform);
    if (platform == QLatin1String("wayland") || platform.startsWith(QLatin1String("wayland-")))
        line += QStringLiteral("; the package qt6-wayland provides it");
    else if (!available.isEmpty())
        line += QStringLiteral(" (installed: %1)").arg(available);
    return line;
}
