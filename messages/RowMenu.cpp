// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "messages/RowMenu.h"

#include "messages/CheckedCount.h"
#include "messages/CheckedRowsCopy.h"
#include "messages/OneLineText.h"
#include "messages/RowDetails.h"
#include "platform/gate/GatedControls.h"
#include "platform/list/ListBox.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QShortcut>

#include <utility>

namespace {

// A name a menu can show: "&" would be taken for the mark of a menu key.
QString menuName(const QString &name) {
    return oneLinePlaceText(name).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString copyEntryText(int checked) {
    if (checked == 0)
        return QStringLiteral("Co&py checked messages");
    if (checked == 1)
        return QStringLiteral("Co&py 1 checked message");
    return QStringLiteral("Co&py %1 checked messages").arg(checked);
}

} // namespace

RowMenu::RowMenu(platform::ListBox &list, const service::Module1 &module,
                 const CheckedCount &checked, std::function<bool()> received)
    : QObject(&list), list_(list), module_(module), checked_(checked),
      received_(std::move(received)) {
    list_.installEventFilter(this);
    list_.viewport()->installEventFilter(this);
    // Whichever control of the window has the focus: after Select All it is a button.
    auto *copyKey = new QShortcut(QKeySequence::Copy, list_.window());
    copyKey->setContext(Qt::WindowShortcut);
    connect(copyKey, &QShortcut::activated, this, &RowMenu::copy);
}

bool RowMenu::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::ContextMenu) {
        const auto *request = static_cast<QContextMenuEvent *>(event);
        if (watched == list_.viewport() && request->reason() == QContextMenuEvent::Mouse) {
            const int row = list_.indexAt(request->pos()).row();
            if (row >= 0)
                open(row, request->globalPos());
            return true;
        }
        if (watched == &list_ && request->reason() != QContextMenuEvent::Mouse) {
            // From the keyboard, wherever the pointer is: the menu is the current row's.
            openAtCurrentRow();
            return true;
        }
        // A right click on the list's frame is on no row.
        return watched == &list_;
    }
    if (watched == &list_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Menu ||
            (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
            openAtCurrentRow();
            return true;
        }
        if (key->matches(QKeySequence::Copy)) {
            copy();
            return true;
        }
    }
    return false;
}

void RowMenu::openAtCurrentRow() {
    QListWidgetItem *current = list_.currentItem();
    if (current == nullptr)
        return;
    list_.scrollToItem(current);
    const QRect rect = list_.visualItemRect(current) & list_.viewport()->rect();
    // Below the row's check box, where the eye already is.
    const QPoint at(rect.left() + rect.height(), rect.bottom());
    open(list_.row(current), list_.viewport()->mapToGlobal(at));
    // Opened from the keyboard, the first entry is highlighted, as on the desktop's own menus:
    // Qt 6.4 tells a screen reader of a menu only through the entry that takes the highlight.
    for (QMenu *menu : list_.findChildren<QMenu *>(QStringLiteral("rowMenu"))) {
        if (menu->isVisible() && menu->activeAction() == nullptr && !menu->actions().isEmpty())
            menu->setActiveAction(menu->actions().first());
    }
}

void RowMenu::open(int row, const QPoint &globalPos) {
    platform::runCommand(list_, [&] {
        const bool received = received_();
        const QString party = otherPartyOf(list_, row);
        auto *menu = new QMenu(&list_);
        menu->setObjectName(QStringLiteral("rowMenu"));
        menu->setAccessibleName(QStringLiteral("Message"));
        connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
        const auto add = [&](const char *name, const QString &text, auto act) {
            QAction *action = menu->addAction(text);
            action->setObjectName(QString::fromLatin1(name));
            // A screen reader's press triggers an entry with the menu still open.
            connect(action, &QAction::triggered, this, [this, menu, act] {
                menu->hide();
                platform::runCommand(list_, act);
            });
            return action;
        };
        if (!party.isEmpty()) {
            const QString who =
                (received ? QStringLiteral(" from @") : QStringLiteral(" to @")) + menuName(party);
            add("checkParty", QStringLiteral("&Check all") + who,
                [this, row] { setRowsOfParty(row, true); });
            add("uncheckParty", QStringLiteral("&Uncheck all") + who,
                [this, row] { setRowsOfParty(row, false); });
            menu->addSeparator();
        }
        add("checkBelow", QStringLiteral("Check this and all &below"),
            [this, row] { setRowAndBelow(row, true); });
        add("uncheckBelow", QStringLiteral("Uncheck this and all bel&ow"),
            [this, row] { setRowAndBelow(row, false); });
        menu->addSeparator();
        QAction *copyAction = add("copyChecked", copyEntryText(checked_.count()),
                                  [this] { copyCheckedRows(list_, module_, received_()); });
        // Shown beside the entry; it acts only while the menu itself has the keys.
        copyAction->setShortcut(QKeySequence::Copy);
        copyAction->setShortcutContext(Qt::WidgetShortcut);
        copyAction->setEnabled(checked_.count() > 0);
        menu->popup(globalPos);
    });
}

void RowMenu::copy() {
    platform::runCommand(list_, [this] {
        if (copyCheckedRows(list_, module_, received_()) || !list_.hasFocus())
            return;
        if (const QListWidgetItem *current = list_.currentItem())
            QGuiApplication::clipboard()->setText(current->text());
    });
}

void RowMenu::setRowsOfParty(int row, bool checked) {
    if (row >= list_.ListCount())
        return;
    const QString party = otherPartyOf(list_, row);
    for (int i = 0; i < list_.ListCount(); ++i) {
        if (otherPartyOf(list_, i) == party)
            list_.setSelected(i, checked);
    }
    list_.setCheckRangeStart(row);
}

void RowMenu::setRowAndBelow(int row, bool checked) {
    if (row >= list_.ListCount())
        return;
    for (int i = row; i < list_.ListCount(); ++i)
        list_.setSelected(i, checked);
    list_.setCheckRangeStart(row);
}
