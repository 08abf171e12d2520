// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "about/AccessibleLink.h"

#include "about/ClickableLabel.h"

AccessibleLink::AccessibleLink(ClickableLabel *label)
    : QAccessibleWidget(label, QAccessible::Link) {}

ClickableLabel *AccessibleLink::label() const {
    return static_cast<ClickableLabel *>(widget());
}

QString AccessibleLink::text(QAccessible::Text t) const {
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return label()->text();
    return QAccessibleWidget::text(t);
}

QStringList AccessibleLink::actionNames() const {
    return QStringList(pressAction()) + QAccessibleWidget::actionNames();
}

void AccessibleLink::doAction(const QString &actionName) {
    if (actionName == pressAction())
        Q_EMIT label()->clicked();
    else
        QAccessibleWidget::doAction(actionName);
}

QAccessibleInterface *AccessibleLink::create(const QString &className, QObject *object) {
    if (className != QLatin1String(ClickableLabel::staticMetaObject.className()))
        return nullptr;
    auto *label = qobject_cast<ClickableLabel *>(object);
    return label ? new AccessibleLink(label) : nullptr;
}
