// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/ListRowDelegate.h"

#include "platform/widgets/ListRowRoles.h"
#include "platform/widgets/ListRowText.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QScreen>
#include <QToolTip>

#include <algorithm>

namespace platform {

void ListRowDelegate::setRowWidth(int pixels) {
    if (pixels == rowWidth_)
        return;
    rowWidth_ = pixels;
    Q_EMIT sizeHintChanged(QModelIndex());
}

QString ListRowDelegate::displayText(const QVariant &value, const QLocale &) const {
    // Passed on untouched: initStyleOption makes the row's text, where the font and the width are
    // known, without copying a long text on every paint.
    return value.toString();
}

void ListRowDelegate::initStyleOption(QStyleOptionViewItem *option,
                                      const QModelIndex &index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (!(option->features & QStyleOptionViewItem::HasDisplay))
        return;
    // Only what the row can show is laid out, so that a row paints as fast whatever the length
    // of its text; the style then cuts it at the row's end as it would the whole text.
    option->text =
        rowStart(option->text, option->fontMetrics, std::max(rowWidth_, option->rect.width()));
    if (option->rect.width() <= 0)
        return;
    const QWidget *widget = option->widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    // The style's own text margins, inside the rectangle it draws the text in.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const int width =
        style->subElementRect(QStyle::SE_ItemViewItemText, option, widget).width() - 2 * margin;
    option->text = elidedText(option->text, option->fontMetrics, width);
}

QSize ListRowDelegate::sizeHint(const QStyleOptionViewItem &option,
                                const QModelIndex &index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setWidth(rowWidth_);
    return size;
}

bool ListRowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                const QStyleOptionViewItem &option, const QModelIndex &index) {
    if (event->type() != QEvent::ToolTip || !index.isValid() || !view)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QScreen *screen = QGuiApplication::screenAt(event->globalPos());
    if (screen == nullptr)
        screen = view->screen();
    const QFont tipFont = QToolTip::font();
    const QFontMetrics metrics(tipFont);
    // The tip's frame and margins around its text, with room to spare.
    const QSize room = screen->geometry().size() - QSize(32, 32);
    // The width Qt's own labels wrap long text to, unless the screen is narrower.
    const int lineWidth = std::min(80 * metrics.horizontalAdvance(QLatin1Char('x')), room.width());
    const int maxLines = std::max(1, room.height() / metrics.lineSpacing());
    QString text = index.data(Qt::DisplayRole).toString();
    const QString summary = index.data(RowSummaryRole).toString();
    if (!summary.isEmpty())
        text = oneLineText(summary) + QLatin1Char('\n') + text;
    const QString tip = toolTipText(text, tipFont, lineWidth, maxLines);
    // The tip stays while the pointer is over its row.
    QToolTip::showText(event->globalPos(), tip, view->viewport(), view->visualRect(index));
    event->setAccepted(!tip.isEmpty());
    return true;
}

} // namespace platform
