// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStyledItemDelegate>

namespace platform {

// Draws each row of a ListBox one line high and as wide as the list's scroll width, its text on
// its own font's baseline whatever fonts its glyphs come from, and shows the
// row's summary line and then its text as its tool tip, as much of it as the screen holds. The
// row's stored text is never changed.
class ListRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ListRowDelegate(QObject *parent = nullptr) : QStyledItemDelegate(parent) {}

    int rowWidth() const { return rowWidth_; }
    void setRowWidth(int pixels);

    QString displayText(const QVariant &value, const QLocale &locale) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    int rowWidth_ = 0;
};

} // namespace platform
