// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/list/CheckBoxCache.h"

#include <QPainter>
#include <QPixmap>
#include <QStyleOption>

#include <array>
#include <cmath>

namespace platform {
namespace {

// More looks than a list shows at once: checked or not, enabled or not, current or not, each in
// its row's colours.
constexpr qsizetype kMostLooks = 64;

// Everything the style can read to draw the box, so that two boxes sharing a key look the same.
// The colours themselves, not the palette's identity: a row with a colour of its own (a row done
// is dimmed) has a palette of its own, the same colours for every such row.
QByteArray keyOf(const QStyleOption &option, qreal pixelRatio) {
    constexpr int kGroups = 3;
    std::array<qint64, 5 + 2 * kGroups * QPalette::NColorRoles> key{};
    std::size_t at = 0;
    key[at++] = static_cast<qint64>(option.state);
    key[at++] = option.rect.width();
    key[at++] = option.rect.height();
    key[at++] = option.direction;
    key[at++] = std::llround(pixelRatio * 100);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const QBrush &brush =
                option.palette.brush(group, static_cast<QPalette::ColorRole>(role));
            key[at++] = brush.style();
            key[at++] = static_cast<qint64>(brush.color().rgba64());
        }
    }
    return QByteArray(reinterpret_cast<const char *>(key.data()),
                      static_cast<qsizetype>(sizeof key));
}

bool isPlain(const QPalette &palette) {
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const Qt::BrushStyle style =
                palette.brush(group, static_cast<QPalette::ColorRole>(role)).style();
            if (style != Qt::SolidPattern && style != Qt::NoBrush)
                return false;
        }
    }
    return true;
}

} // namespace

CheckBoxCache::CheckBoxCache(const QString &key) : QProxyStyle(key) {}

void CheckBoxCache::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                  QPainter *painter, const QWidget *widget) const {
    const auto *row = qstyleoption_cast<const QStyleOptionViewItem *>(option);
    const qreal pixelRatio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    // Only a whole pixel ratio copies pixel for pixel, and only colours are keyed: a gradient or a
    // texture in the palette is drawn each time.
    if (element != PE_IndicatorItemViewItemCheck || row == nullptr || option->rect.isEmpty() ||
        pixelRatio != std::round(pixelRatio) || !isPlain(option->palette)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const QByteArray key = keyOf(*option, pixelRatio);
    auto found = looks_.constFind(key);
    if (found == looks_.constEnd()) {
        QPixmap box(option->rect.size() * pixelRatio);
        box.setDevicePixelRatio(pixelRatio);
        box.fill(Qt::transparent);
        QStyleOptionViewItem alone = *row;
        alone.rect = QRect(QPoint(0, 0), option->rect.size());
        QPainter drawing(&box);
        QProxyStyle::drawPrimitive(element, &alone, &drawing, widget);
        drawing.end();
        if (looks_.size() >= kMostLooks)
            looks_.clear();
        found = looks_.insert(key, box);
    }
    painter->drawPixmap(option->rect.topLeft(), *found);
}

} // namespace platform
