// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QListWidget>

namespace platform {

class ListRowDelegate;

// A list box with one check box per row whose sideways scroll width can be set, as a list box
// with a horizontal extent: every row is `extent` pixels wide (at least as wide as the list), so
// scrolling sideways reveals its text up to the extent; text beyond it is cut with an ellipsis.
// Rows are one line high, a line break inside a text showing as a mark, and each row's tool tip
// holds its text, as much of it as the screen holds.
class ListBox : public QListWidget {
    Q_OBJECT
public:
    explicit ListBox(QWidget *parent = nullptr);

    // Appends `text` as the new last row, unchecked.
    void AddItem(const QString &text);
    int ListCount() const { return count(); }
    bool Selected(int row) const;
    void setSelected(int row, bool checked);

    // The progress of work on the rows: the row at work becomes the current row, in view; a row
    // done is drawn struck through and dimmed, a row that failed carries a failure mark. Neither
    // changes the row's text, its accessible name or its check mark; a screen reader reads the
    // outcome as the row's description.
    void showRowAtWork(int row);
    void markRowDone(int row);
    void markRowFailed(int row);
    // The work stops once this row's step has ended.
    void markRowStopping(int row);
    // The row's accessible description: every change is announced to a screen reader.
    void setRowDescription(int row, const QString &description);

    int horizontalExtent() const { return extent_; }
    void setHorizontalExtent(int pixels);

protected:
    void updateGeometries() override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;

private:
    void announceRowChanges(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                            const QList<int> &roles);

    ListRowDelegate *rows_;
    int extent_ = 0;
    // Set while a row changes only in ways that keep its size.
    bool sizeKept_ = false;
};

} // namespace platform
