// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/list/CheckRange.h"

#include <QListWidget>

namespace platform {

class ListRowDelegate;

// A list box with one check box per row whose sideways scroll width can be set, as a list box
// with a horizontal extent: every row is `extent` pixels wide (at least as wide as the list), so
// scrolling sideways reveals its text up to the extent; text beyond it is cut with an ellipsis.
// Rows are one line high, a line break inside a text showing as a mark, and each row's tool tip
// holds its summary line and its text, as much of them as the screen holds. Shift+click and
// Shift+Space set a range of check marks (CheckRange).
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
    // One line about the row, shown first in its tool tip and its accessible description, which
    // the outcomes above complete; every change of the description is announced to a screen
    // reader.
    void setRowSummary(int row, const QString &summary);
    // Makes the summary line of a row given none above from what the owner keeps on it, the
    // first time the line is read (a paint, a tool tip, a screen reader); the line is kept until
    // the owner's data on the row changes.
    using RowSummaryMaker = QString (*)(const QListWidgetItem &row);
    void setRowSummaryMaker(RowSummaryMaker make) { summaryMaker_ = make; }
    RowSummaryMaker rowSummaryMaker() const { return summaryMaker_; }

    // Keeps `value` on the row under one of the owner's roles (FirstOwnerRole on); nothing on
    // screen changes.
    void setOwnerData(int row, int role, const QVariant &value);

    // Where the next Shift+click or Shift+Space range starts, as if the user had just changed
    // that row's mark. Filling or emptying the list forgets it.
    void setCheckRangeStart(int row) { checkRange_.setStart(row); }

    int horizontalExtent() const { return extent_; }
    void setHorizontalExtent(int pixels);

protected:
    using QListWidget::edit;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void updateGeometries() override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;

private:
    void announceRowChanges(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                            const QList<int> &roles);
    void setRowPart(int row, int role, const QString &part);

    ListRowDelegate *rows_;
    CheckRange checkRange_;
    RowSummaryMaker summaryMaker_ = nullptr;
    int extent_ = 0;
    // Set while a row changes only in ways that keep its size.
    bool sizeKept_ = false;
};

} // namespace platform
