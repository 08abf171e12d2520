// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QHash>
#include <QPixmap>
#include <QProxyStyle>

namespace platform {

// The list's own style, but a row's check box is drawn once for each look it can have (checked
// or not, enabled, active, its size and colours) and then copied: the style draws the box with
// gradients and an antialiased path, which was a quarter of the cost of painting a row.
class CheckBoxCache final : public QProxyStyle {
public:
    // Draws as the style named `key` does (the application's, when unknown).
    explicit CheckBoxCache(const QString &key);

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override;

private:
    mutable QHash<QByteArray, QPixmap> looks_;
};

} // namespace platform
