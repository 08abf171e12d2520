// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

class QAbstractItemModel;
class QWidget;

#include <vector>

namespace platform {
class ListBox;
}

// How many rows of the list are checked, kept as the list's accessible description ("19
// messages checked"), so that a screen reader can ask for it at any time. It follows every
// change of a mark, however made, and the list filling and emptying, at the cost of the rows
// that changed.
class CheckedCount final : public QObject {
public:
    explicit CheckedCount(platform::ListBox &list);

    int count() const { return count_; }

private:
    bool checked(int row) const;
    void recount();
    void rowsAdded(int first, int last);
    void rowsGone(int first, int last);
    void marksChanged(int first, int last);
    void show();

    QAbstractItemModel &rows_;
    QWidget &shownOn_;
    std::vector<bool> marks_;
    int count_ = 0;
};

// "No messages checked", "1 message checked", "19 messages checked".
QString checkedCountText(int count);
