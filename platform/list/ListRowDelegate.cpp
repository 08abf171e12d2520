// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/list/ListRowDelegate.h"

#include "platform/list/ListRowRoles.h"
#include "platform/list/ListRowText.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>

#include <algorithm>

namespace platform {
namespace {

// Where the style puts a row's text. A row's layout leaves the text what the check box and the
// icon do not take, whatever the text is, so a one-letter stand-in gives the same rectangle
// without laying the row's text out once more; the style keeps the last layout it made, so the
// second call for the same row is free.
QRect textRectOf(const QStyleOptionViewItem &option, const QStyle &style) {
    QStyleOptionViewItem shape = option;
    if (shape.features & QStyleOptionViewItem::HasDisplay)
        shape.text = QStringLiteral("X");
    return style.subElementRect(QStyle::SE_ItemViewItemText, &shape, option.widget);
}

} // namespace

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
    const int width = textRectOf(*option, *style).width() - 2 * margin;
    option->text = elidedText(option->text, option->fontMetrics, width);
}

QSize ListRowDelegate::sizeHint(const QStyleOptionViewItem &option,
                                const QModelIndex &index) const {
    QStyleOptionViewItem shape = option;
    // The row's shape without its text: cutting the text to the row would lay it out, in every
    // font its glyphs need, only to be replaced.
    QStyledItemDelegate::initStyleOption(&shape, index);
    // A line of the row's own font, whatever fonts its glyphs come from: a colour emoji's font
    // has a taller line, and a row holding one grew by half.
    if (shape.features & QStyleOptionViewItem::HasDisplay)
        shape.text = QStringLiteral("X");
    const QWidget *widget = option.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    QSize size = style->sizeFromContents(QStyle::CT_ItemViewItem, &shape, QSize(), widget);
    size.setWidth(rowWidth_);
    return size;
}

void ListRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const {
    QStyleOptionViewItem row = option;
    initStyleOption(&row, index);
    const QWidget *widget = option.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    const QString text = row.text;
    const QRect textRect = textRectOf(row, *style);
    // The style centres the text's laid-out line, which a glyph from a font with a taller line
    // makes taller, so the text would sink or rise: the row draws its text itself, on the
    // baseline its own font puts beside the check box.
    row.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &row, painter, widget);
    if (text.isEmpty())
        return;
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect room = textRect.adjusted(margin, 0, -margin, 0);
    const QFontMetrics metrics(row.font);
    const QPalette::ColorGroup group = !(row.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (row.state & QStyle::State_Active) ? QPalette::Normal
                                                                            : QPalette::Inactive;
    const bool selected = row.state & QStyle::State_Selected;
    painter->save();
    painter->setClipRect(row.rect, Qt::IntersectClip);
    painter->setFont(row.font);
    painter->setPen(
        row.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    const int baseline = room.top() + (room.height() - metrics.height()) / 2 + metrics.ascent();
    const int left = row.direction == Qt::RightToLeft
                         ? room.right() + 1 - metrics.horizontalAdvance(text)
                         : room.left();
    painter->drawText(QPoint(left, baseline), text);
    painter->restore();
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
