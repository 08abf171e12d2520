// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/list/ListBox.h"

#include "platform/announce/DescriptionOnBus.h"
#include "platform/announce/FocusAnnounce.h"
#include "platform/gate/GatedControls.h"
#include "platform/list/CheckBoxCache.h"
#include "platform/list/ListRowDelegate.h"
#include "platform/list/ListRowRoles.h"

#include <QAccessible>
#include <QApplication>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace platform {
namespace {

// What a screen reader reads after the row's text and its check mark: who and when, then how
// the work on it stands or ended.
QString rowDescription(const QListWidgetItem &row) {
    QStringList parts;
    for (const int role : {RowSummaryRole, RowOutcomeRole}) {
        const QString part = row.data(role).toString();
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QStringLiteral(". "));
}

// A row whose check mark changes only when the command gate admits it: a click, Space or any code
// run inside a command's wait reaches the mark through setData alone. A row given no summary
// line has its list's maker make it from the owner's data when it is first read: making 200
// lines (a time parsed in each) held the list back from showing.
class ListRow final : public QListWidgetItem {
public:
    using QListWidgetItem::QListWidgetItem;

    QVariant data(int role) const override {
        if (role >= FirstOwnerRole) {
            for (const auto &[kept, value] : ownerData_) {
                if (kept == role)
                    return value;
            }
            return {};
        }
        QVariant kept = QListWidgetItem::data(role);
        if (kept.isValid())
            return kept;
        if (role == RowSummaryRole)
            return madeSummary();
        if (role == Qt::AccessibleDescriptionRole) {
            const QString description = rowDescription(*this);
            return description.isEmpty() ? QVariant() : QVariant(description);
        }
        return kept;
    }

    void setData(int role, const QVariant &value) override {
        if (role >= FirstOwnerRole) {
            keepOwnerData(role, value);
            return;
        }
        if (role == Qt::CheckStateRole && listWidget() != nullptr && !mayAct(*listWidget()))
            return;
        QListWidgetItem::setData(role, value);
    }

private:
    // The owner's data changes nothing on screen, so it is kept here without telling the view:
    // each change of a row's data made the list look at the row again, three times a row as a
    // page filled.
    void keepOwnerData(int role, const QVariant &value) {
        summary_.reset();
        for (auto &[kept, old] : ownerData_) {
            if (kept == role) {
                old = value;
                return;
            }
        }
        ownerData_.emplace_back(role, value);
    }

    QVariant madeSummary() const {
        if (!summary_) {
            const auto *list = qobject_cast<const ListBox *>(listWidget());
            if (list == nullptr || list->rowSummaryMaker() == nullptr)
                return {};
            summary_ = list->rowSummaryMaker()(*this);
        }
        return *summary_;
    }

    mutable std::optional<QString> summary_;
    std::vector<std::pair<int, QVariant>> ownerData_;
};

// The highlight and the current row move only when the command gate admits it: while a command
// waits, only its own code (the row at work) moves them, never a timer or a screen reader.
class ListSelection final : public QItemSelectionModel {
public:
    ListSelection(QAbstractItemModel *model, ListBox &list)
        : QItemSelectionModel(model, &list), list_(list) {}

    void select(const QItemSelection &selection, SelectionFlags command) override {
        if (mayAct(list_))
            QItemSelectionModel::select(selection, command);
    }
    void select(const QModelIndex &index, SelectionFlags command) override {
        if (mayAct(list_))
            QItemSelectionModel::select(index, command);
    }
    void setCurrentIndex(const QModelIndex &index, SelectionFlags command) override {
        if (mayAct(list_))
            QItemSelectionModel::setCurrentIndex(index, command);
    }

private:
    const ListBox &list_;
};

} // namespace

ListBox::ListBox(QWidget *parent) : QListWidget(parent), rows_(new ListRowDelegate(this)) {
    setItemDelegate(rows_);
    auto *style = new CheckBoxCache(QApplication::style()->name());
    style->setParent(this);
    setStyle(style);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    QItemSelectionModel *qtOwn = selectionModel();
    setSelectionModel(new ListSelection(model(), *this));
    delete qtOwn;
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Only a text longer than the extent is elided: the ellipsis says the row's tool tip has more.
    setTextElideMode(Qt::ElideRight);
    setUniformItemSizes(true);
    // A range starts from a row of this filling of the list, never from a row of an earlier one.
    const auto forgetRangeStart = [this] { checkRange_.reset(); };
    connect(model(), &QAbstractItemModel::rowsInserted, this, forgetRangeStart);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, forgetRangeStart);
    connect(model(), &QAbstractItemModel::modelReset, this, forgetRangeStart);
}

void ListBox::AddItem(const QString &text) {
    auto *item = new ListRow(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    addItem(item);
}

bool ListBox::Selected(int row) const {
    const QListWidgetItem *it = item(row);
    return it && it->checkState() == Qt::Checked;
}

void ListBox::setSelected(int row, bool checked) {
    if (QListWidgetItem *it = item(row))
        it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void ListBox::showRowAtWork(int row) {
    QListWidgetItem *it = item(row);
    if (it == nullptr)
        return;
    // A row out of view comes in at the top, and the rows after it then follow in view with no
    // scroll: scrolling a row at a time moved all the list's pixels for each row of a run.
    const QRect shown = visualItemRect(it);
    if (shown.top() < 0 || shown.bottom() >= viewport()->height())
        scrollToItem(it, QAbstractItemView::PositionAtTop);
    // Moving the current row tells a screen reader; a row already current is told here.
    const bool moves = currentItem() != it;
    setCurrentItem(it);
    if (!moves && hasFocus())
        announceFocus(*this);
}

void ListBox::focusInEvent(QFocusEvent *event) {
    QListWidget::focusInEvent(event);
    // Qt 6.4 tells a screen reader of the list's focus only after this returns, and the reader
    // then names the list alone: the current row, the one Space acts on, is told after it.
    announceFocusLater();
}

void ListBox::markRowDone(int row) {
    QListWidgetItem *it = item(row);
    if (it == nullptr)
        return;
    const QScopedValueRollback<bool> kept(sizeKept_, true);
    QFont struck = font();
    struck.setStrikeOut(true);
    it->setFont(struck);
    it->setForeground(palette().brush(QPalette::Disabled, QPalette::Text));
    setRowPart(row, RowOutcomeRole, QStringLiteral("Deleted"));
}

void ListBox::markRowFailed(int row) {
    QListWidgetItem *it = item(row);
    if (it == nullptr)
        return;
    it->setIcon(style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this));
    setRowPart(row, RowOutcomeRole, QStringLiteral("Not deleted"));
}

void ListBox::setRowSummary(int row, const QString &summary) {
    setRowPart(row, RowSummaryRole, summary);
}

void ListBox::setRowPart(int row, int role, const QString &part) {
    QListWidgetItem *it = item(row);
    if (it == nullptr)
        return;
    const QScopedValueRollback<bool> kept(sizeKept_, true);
    // The description is composed when it is read: the who/when line it starts with parses a
    // time, which a run of deletions paid for every row although only a screen reader reads it.
    it->setData(role, part);
}

void ListBox::setOwnerData(int row, int role, const QVariant &value) {
    if (QListWidgetItem *it = item(row))
        it->setData(role, value);
}

bool ListBox::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) {
    const CheckMarks marks{[this] { return ListCount(); },
                           [this](int row) { return Selected(row); },
                           [this](int row, bool checked) { setSelected(row, checked); }};
    return checkRange_.edit(marks, index, event,
                            [&] { return QListWidget::edit(index, trigger, event); });
}

void ListBox::markRowStopping(int row) {
    setRowPart(row, RowOutcomeRole, QStringLiteral("Stopping after this message"));
}

void ListBox::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                          const QList<int> &roles) {
    announceRowChanges(topLeft, bottomRight, roles);
    // The list view lays every row out again after any change to a row's data, which made each
    // row of a long deletion cost as much as the whole list; a struck, dimmed row keeps its size,
    // so repainting it is enough.
    if (sizeKept_)
        QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
    else
        QListWidget::dataChanged(topLeft, bottomRight, roles);
}

void ListBox::announceRowChanges(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                 const QList<int> &roles) {
    // A mark or an outcome changes however it was set (a click, Space, a command, a screen
    // reader's action, the deletion): the screen reader hears it as the row's state or
    // description changing.
    const bool checkChanged = roles.contains(Qt::CheckStateRole);
    const bool descriptionChanged = roles.contains(Qt::AccessibleDescriptionRole) ||
                                    roles.contains(RowSummaryRole) ||
                                    roles.contains(RowOutcomeRole);
    if (!checkChanged && !descriptionChanged)
        return;
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        if (checkChanged) {
            QAccessible::State changed;
            changed.checked = true;
            QAccessibleStateChangeEvent event(this, changed);
            event.setChild(row);
            QAccessible::updateAccessibility(&event);
        }
        if (descriptionChanged) {
            QAccessibleEvent event(this, QAccessible::DescriptionChanged);
            event.setChild(row);
            QAccessible::updateAccessibility(&event);
            // Only the current row can have a screen reader's focus, and only there is a change
            // spoken: a list filled with summaries would flood the bus twice over.
            if (QAccessible::isActive() && row == currentRow()) {
                if (QAccessibleInterface *changed = event.accessibleInterface())
                    sendDescriptionToBus(*changed);
            }
        }
    }
}

void ListBox::setHorizontalExtent(int pixels) {
    extent_ = std::max(0, pixels);
    // The bar's presence depends on the extent alone, so that setting its range below never
    // shows or hides it and relays the list out again.
    const int inner = width() - 2 * frameWidth();
    setHorizontalScrollBarPolicy(extent_ > inner ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    updateGeometries();
}

void ListBox::updateGeometries() {
    // Setting the width lays the rows out again later, not from in here.
    rows_->setRowWidth(std::max(extent_, viewport()->width()));
    QListWidget::updateGeometries();
    // The scroll width is the extent that was set, not the widest row: the list scrolls sideways
    // only when the extent is wider than what it shows.
    QScrollBar *bar = horizontalScrollBar();
    const int visible = viewport()->width();
    bar->setPageStep(visible);
    bar->setSingleStep(std::max(1, fontMetrics().averageCharWidth()));
    bar->setRange(0, std::max(0, extent_ - visible));
}

} // namespace platform
