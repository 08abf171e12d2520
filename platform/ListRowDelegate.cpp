#include "platform/ListRowDelegate.h"

#include "platform/ListRowText.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

namespace platform {

void ListRowDelegate::setRowWidth(int pixels) {
    if (pixels == rowWidth_)
        return;
    rowWidth_ = pixels;
    Q_EMIT sizeHintChanged(QModelIndex());
}

QString ListRowDelegate::displayText(const QVariant &value, const QLocale &locale) const {
    // Marked before the base turns each LF into a line separator, so a CR LF stays one mark.
    return QStyledItemDelegate::displayText(oneLineText(value.toString()), locale);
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
    // The width Qt's own labels wrap long text to.
    const QFontMetrics tipFont(QToolTip::font());
    const QString tip = wrappedToolTip(index.data(Qt::DisplayRole).toString(), tipFont,
                                       80 * tipFont.horizontalAdvance(QLatin1Char('x')));
    // The tip stays while the pointer is over its row.
    QToolTip::showText(event->globalPos(), tip, view->viewport(), view->visualRect(index));
    event->setAccepted(!tip.isEmpty());
    return true;
}

} // namespace platform
