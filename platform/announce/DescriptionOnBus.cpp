// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/announce/DescriptionOnBus.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariantMap>

namespace platform {

// Qt 6.4's bridge sends a description change with the object's path as the event's value, and a
// screen reader that speaks the value (Orca 43) says nothing. The same signal with the new text,
// on Qt's own connection to the accessibility bus, is heard. Drop this once the bridge sends the
// text itself.
void sendDescriptionToBus(QAccessibleInterface &object) {
    QDBusConnection bus(QStringLiteral("a11y"));
    if (!bus.isConnected() || !object.isValid())
        return;
    const QString path = QStringLiteral("/org/a11y/atspi/accessible/") +
                         QString::number(QAccessible::uniqueId(&object));
    QDBusMessage change = QDBusMessage::createSignal(
        path, QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("PropertyChange"));
    change << QStringLiteral("accessible-description") << 0 << 0
           << QVariant::fromValue(QDBusVariant(object.text(QAccessible::Description)))
           << QVariantMap();
    bus.send(change);
}

} // namespace platform
