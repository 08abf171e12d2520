// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "about/ClickableLabel.h"

#include "about/AccessibleLink.h"

#include <QAccessible>
#include <QMouseEvent>

ClickableLabel::ClickableLabel(QWidget *parent) : QLabel(parent) {
    static const bool linksRegistered = [] {
        QAccessible::installFactory(&AccessibleLink::create);
        return true;
    }();
    Q_UNUSED(linksRegistered)
}

void ClickableLabel::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    pressed_ = true;
    event->accept();
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !pressed_) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    pressed_ = false;
    event->accept();
    // A press dragged off the link and released elsewhere opens nothing.
    if (rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}
