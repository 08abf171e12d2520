// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QPoint>

#include <functional>

class CheckedCount;

namespace platform {
class ListBox;
}
namespace service {
struct Module1;
}

// The message list's row menu, opened by a right click on a row, the Menu key or Shift+F10 on the
// current row: check or uncheck every message from (or to) the row's other party, or the row and
// all below it, and copy the checked messages, the entry naming how many. Ctrl+C, from any control
// of the list's window, copies the checked messages too; with none checked it copies the current
// row's text when the list has the focus, and nothing otherwise. Each of these runs as a command,
// so nothing happens while another command runs or waits, or on a hidden window; none of them sends
// anything.
class RowMenu final : public QObject {
public:
    // `received` tells whether the list holds the received mailbox.
    RowMenu(platform::ListBox &list, const service::Module1 &module, const CheckedCount &checked,
            std::function<bool()> received);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void open(int row, const QPoint &globalPos);
    void openAtCurrentRow();
    void copy();
    void setRowsOfParty(int row, bool checked);
    void setRowAndBelow(int row, bool checked);

    platform::ListBox &list_;
    const service::Module1 &module_;
    const CheckedCount &checked_;
    std::function<bool()> received_;
};
