// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/LauncherProgress.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QVariantMap>

#include <algorithm>

namespace platform {

LauncherProgress::LauncherProgress() {
    const QString entry = QGuiApplication::desktopFileName();
    if (!entry.isEmpty())
        appUri_ = QStringLiteral("application://") + entry + QStringLiteral(".desktop");
}

LauncherProgress::~LauncherProgress() {
    if (shown_)
        send(0.0, 0, false);
}

void LauncherProgress::show(int done, int total) {
    const double progress = total > 0 ? std::clamp(double(done) / double(total), 0.0, 1.0) : 0.0;
    send(progress, std::max(0, total - done), true);
    shown_ = true;
}

void LauncherProgress::send(double progress, int left, bool visible) const {
    if (appUri_.isEmpty())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage update = QDBusMessage::createSignal(
        QStringLiteral("/com/corbisk/quillory/launcher"),
        QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    update << appUri_
           << QVariantMap{{QStringLiteral("progress"), progress},
                          {QStringLiteral("progress-visible"), visible},
                          {QStringLiteral("count"), qint64(left)},
                          {QStringLiteral("count-visible"), visible}};
    bus.send(update);
}

} // namespace platform
