// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/list/CheckBoxCache.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyleOption>

#include <cmath>

namespace platform {
namespace {

// Everything the style reads to draw the box, so that two boxes sharing a key look the same.
QString keyOf(const QStyleOption &option, qreal pixelRatio) {
    return QStringLiteral("quillory-row-check-%1-%2x%3-%4-%5-%6")
        .arg(static_cast<uint>(option.state))
        .arg(option.rect.width())
        .arg(option.rect.height())
        .arg(option.palette.cacheKey())
        .arg(static_cast<int>(option.direction))
        .arg(pixelRatio);
}

} // namespace

CheckBoxCache::CheckBoxCache(const QString &key) : QProxyStyle(key) {}

void CheckBoxCache::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                  QPainter *painter, const QWidget *widget) const {
    const auto *row = qstyleoption_cast<const QStyleOptionViewItem *>(option);
    const qreal pixelRatio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    // Only a whole pixel ratio copies pixel for pixel.
    if (element != PE_IndicatorItemViewItemCheck || row == nullptr || option->rect.isEmpty() ||
        pixelRatio != std::round(pixelRatio)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const QString key = keyOf(*option, pixelRatio);
    QPixmap box;
    if (!QPixmapCache::find(key, &box)) {
        box = QPixmap(option->rect.size() * pixelRatio);
        box.setDevicePixelRatio(pixelRatio);
        box.fill(Qt::transparent);
        QStyleOptionViewItem alone = *row;
        alone.rect = QRect(QPoint(0, 0), option->rect.size());
        QPainter drawing(&box);
        QProxyStyle::drawPrimitive(element, &alone, &drawing, widget);
        drawing.end();
        QPixmapCache::insert(key, box);
    }
    painter->drawPixmap(option->rect.topLeft(), box);
}

} // namespace platform
