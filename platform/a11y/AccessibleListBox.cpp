// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/a11y/AccessibleListBox.h"

#include "platform/list/ListBox.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPersistentModelIndex>
#include <QPointer>

namespace platform {
namespace {

// One row. Qt 6.4's own row reads as a plain list item on the accessibility bus (the checkable
// state is never sent) and its only action selects it; this one is a check box whose action toggles
// the mark.
class AccessibleListRow final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The row number is used only here; from then on the row is tracked through index_, whose
    // row() gives its present position.
    AccessibleListRow(ListBox &list, int row) : list_(&list), index_(list.model()->index(row, 0)) {}

    int row() const { return index_.row(); }

    // False once the list is destroyed or the row is removed from the model. The methods that read
    // the row's data or geometry test this first, because a client can hold the interface longer
    // than the row exists.
    bool isValid() const override { return list_ && index_.isValid(); }
    // A row is an item of the list's model with no QObject of its own, so Qt cannot tie the
    // interface's lifetime to an object. AccessibleList registers and deletes it by Id instead.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return list_ ? list_->window()->windowHandle() : nullptr; }

    QAccessibleInterface *parent() const override {
        return list_ ? QAccessible::queryAccessibleInterface(list_.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (!isValid())
            return QString();
        switch (t) {
        case QAccessible::Name: {
            // An accessible text set on the item wins over the text it displays; an empty one
            // counts as unset.
            const QString name = index_.data(Qt::AccessibleTextRole).toString();
            return name.isEmpty() ? index_.data(Qt::DisplayRole).toString() : name;
        }
        case QAccessible::Description:
            return index_.data(Qt::AccessibleDescriptionRole).toString();
        default:
            return QString();
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override {
        if (!isValid())
            return QRect();
        QRect r = list_->visualRect(index_);
        // visualRect answers in viewport coordinates, while accessibility clients expect screen
        // coordinates.
        r.translate(list_->viewport()->mapToGlobal(QPoint(0, 0)));
        return r;
    }

    QAccessible::Role role() const override { return QAccessible::CheckBox; }

    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        // Both rectangles are in screen coordinates, so a row scrolled out of view counts as
        // invisible although it is still a child of the list.
        const QRect shown(list_->viewport()->mapToGlobal(QPoint(0, 0)), list_->viewport()->size());
        if (!shown.intersects(rect()))
            state.invisible = true;
        if (!list_->isEnabled())
            state.disabled = true;
        state.focusable = true;
        state.selectable = true;
        // Selection and check mark are separate: selected comes from the selection model, while
        // checked below comes from the item's check state.
        state.selected = list_->selectionModel()->isSelected(index_);
        state.focused = list_->currentIndex() == QModelIndex(index_);
        state.checkable = true;
        state.checked = index_.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    QStringList actionNames() const override { return QStringList(toggleAction()); }
    QStringList keyBindingsForAction(const QString &) const override { return QStringList(); }

    void doAction(const QString &actionName) override {
        if (actionName != toggleAction() || !isValid())
            return;
        // The row's own check mark refuses what the command gate does not admit.
        const bool before = list_->Selected(row());
        // Selected and setSelected concern the check mark here, not the highlighted row. The value
        // is read again afterwards because a refused change leaves it as it was, and then the
        // range start must not move either.
        list_->setSelected(row(), !before);
        // A mark the user changed starts the next Shift+Space range, as Space's would.
        if (list_->Selected(row()) != before)
            list_->setCheckRangeStart(row());
    }

private:
    // Becomes null by itself when the list is destroyed, which isValid() relies on.
    QPointer<ListBox> list_;
    // Follows the row as others come and go: when row 2 is removed, the interface made for row 5
    // answers row 4. Removing the row itself makes the index invalid.
    QPersistentModelIndex index_;
};

// The list's own interface. It makes row interfaces on demand in child(), and childAt() and
// focusChild() go through child() too, so a client meets the same interface for a row whichever
// way it arrives.
class AccessibleList final : public QAccessibleWidget {
public:
    explicit AccessibleList(ListBox *list) : QAccessibleWidget(list, QAccessible::List) {}

    // The rows were registered by hand and have no QObject whose end would remove them from Qt's
    // cache, so they are deleted here by Id.
    ~AccessibleList() override {
        for (const QAccessible::Id id : std::as_const(rows_))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return list()->count(); }

    // An index out of range finds no item and gives null. Otherwise the row's known interface is
    // returned if it still stands for this index, or a new one is made and remembered.
    QAccessibleInterface *child(int index) const override {
        QListWidgetItem *item = list()->item(index);
        if (item == nullptr)
            return nullptr;
        // A row removed leaves its interface invalid, and a new row may take its item's address.
        if (const QAccessible::Id id = rows_.value(item)) {
            // The cast holds because rows_ takes only Ids of AccessibleListRow objects registered
            // below. An Id that Qt has already dropped comes back as null.
            auto *known = static_cast<AccessibleListRow *>(QAccessible::accessibleInterface(id));
            if (known != nullptr && known->isValid() && known->row() == index)
                return known;
            QAccessible::deleteAccessibleInterface(id);
        }
        auto *row = new AccessibleListRow(*list(), index);
        // Registering hands the interface to Qt's cache; insert replaces any stale Id stored under
        // the same item.
        rows_.insert(item, QAccessible::registerAccessibleInterface(row));
        return row;
    }

    // Searches by pointer among the rows already handed out, and casts only after a match, so an
    // interface of another kind is never treated as a row. A row removed since then answers -1.
    int indexOfChild(const QAccessibleInterface *child) const override {
        for (auto it = rows_.cbegin(); it != rows_.cend(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child) {
                const auto *row = static_cast<const AccessibleListRow *>(child);
                return row->isValid() ? row->row() : -1;
            }
        }
        return -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override {
        const QPoint point = list()->viewport()->mapFromGlobal(QPoint(x, y));
        // A point below the last row or outside the rows has no valid index, hence no child.
        const QModelIndex index = list()->indexAt(point);
        return index.isValid() ? child(index.row()) : nullptr;
    }

    QAccessibleInterface *focusChild() const override {
        const QModelIndex current = list()->currentIndex();
        // Without keyboard focus the list still has a current row, but that row must not be
        // reported as focused.
        if (!list()->hasFocus() || !current.isValid())
            return nullptr;
        return child(current.row());
    }

private:
    ListBox *list() const { return static_cast<ListBox *>(widget()); }

    // Keyed by the item's address, which is only compared and never dereferenced, as the item may
    // be gone. Mutable because child() is const yet fills it.
    mutable QHash<const QListWidgetItem *, QAccessible::Id> rows_;
};

} // namespace

QAccessibleInterface *accessibleListBox(const QString &className, QObject *object) {
    // Qt offers a factory the object's class name and then those of its base classes; null lets it
    // go on to other factories.
    if (className != QLatin1String(ListBox::staticMetaObject.className()))
        return nullptr;
    auto *list = qobject_cast<ListBox *>(object);
    return list ? new AccessibleList(list) : nullptr;
}

} // namespace platform
