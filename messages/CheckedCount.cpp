// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "messages/CheckedCount.h"

#include "platform/list/ListBox.h"

#include <QAbstractItemModel>

// The marks are read from the list's model and the count shown through QWidget alone: the model
// still signals its reset from inside the list's destruction, when only a QWidget is left of it.
CheckedCount::CheckedCount(platform::ListBox &list)
    : QObject(&list), rows_(*list.model()), shownOn_(list) {
    QAbstractItemModel *rows = &rows_;
    connect(rows, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight,
                   const QList<int> &roles) {
                if (roles.isEmpty() || roles.contains(Qt::CheckStateRole))
                    marksChanged(topLeft.row(), bottomRight.row());
            });
    connect(rows, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { rowsAdded(first, last); });
    connect(rows, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int first, int last) { rowsGone(first, last); });
    connect(rows, &QAbstractItemModel::modelReset, this, &CheckedCount::recount);
    connect(rows, &QAbstractItemModel::rowsMoved, this, &CheckedCount::recount);
    recount();
}

bool CheckedCount::checked(int row) const {
    return rows_.index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

void CheckedCount::recount() {
    const int n = rows_.rowCount();
    marks_.assign(std::size_t(n), false);
    count_ = 0;
    for (int i = 0; i < n; ++i) {
        marks_[std::size_t(i)] = checked(i);
        count_ += marks_[std::size_t(i)] ? 1 : 0;
    }
    show();
}

void CheckedCount::rowsAdded(int first, int last) {
    if (first < 0 || first > int(marks_.size()) || last < first)
        return recount();
    const int before = count_;
    std::vector<bool> added;
    for (int i = first; i <= last; ++i) {
        added.push_back(checked(i));
        count_ += added.back() ? 1 : 0;
    }
    marks_.insert(marks_.begin() + first, added.begin(), added.end());
    if (count_ != before)
        show();
}

void CheckedCount::rowsGone(int first, int last) {
    if (first < 0 || last >= int(marks_.size()) || last < first)
        return recount();
    const int before = count_;
    for (int i = first; i <= last; ++i)
        count_ -= marks_[std::size_t(i)] ? 1 : 0;
    marks_.erase(marks_.begin() + first, marks_.begin() + last + 1);
    if (count_ != before)
        show();
}

void CheckedCount::marksChanged(int first, int last) {
    if (first < 0 || last >= int(marks_.size()))
        return recount();
    const int before = count_;
    for (int i = first; i <= last; ++i) {
        const bool now = checked(i);
        if (now != marks_[std::size_t(i)]) {
            marks_[std::size_t(i)] = now;
            count_ += now ? 1 : -1;
        }
    }
    if (count_ != before)
        show();
}

void CheckedCount::show() {
    const QString text = checkedCountText(count_);
    if (shownOn_.accessibleDescription() != text)
        shownOn_.setAccessibleDescription(text);
}

QString checkedCountText(int count) {
    if (count == 0)
        return QStringLiteral("No messages checked");
    if (count == 1)
        return QStringLiteral("1 message checked");
    return QStringLiteral("%1 messages checked").arg(count);
}
