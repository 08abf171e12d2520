// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAccessibleWidget>

class ClickableLabel;

// How assistive technology sees a ClickableLabel: a link named by its accessible name or else its
// text, whose press action follows it as a click does.
class AccessibleLink : public QAccessibleWidget {
public:
    explicit AccessibleLink(ClickableLabel *label);

    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

    // For QAccessible::installFactory: an AccessibleLink for each ClickableLabel.
    static QAccessibleInterface *create(const QString &className, QObject *object);

private:
    ClickableLabel *label() const;
};
