// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/list/CheckRange.h"

#include <QKeyEvent>
#include <QModelIndex>
#include <QMouseEvent>

#include <algorithm>

namespace platform {
namespace {

enum class Gesture { Other, Click, ShiftClick, ShiftSpace };

Gesture gestureOf(const QEvent *event) {
    if (event == nullptr)
        return Gesture::Other;
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<const QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return Gesture::Other;
        return mouse->modifiers() & Qt::ShiftModifier ? Gesture::ShiftClick : Gesture::Click;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Space || key->key() == Qt::Key_Select) &&
            key->modifiers() & Qt::ShiftModifier)
            return Gesture::ShiftSpace;
    }
    return Gesture::Other;
}

} // namespace

bool CheckRange::edit(const CheckMarks &marks, const QModelIndex &index, const QEvent *event,
                      const std::function<bool()> &listEdit) {
    const int row = index.row();
    const bool before = marks.checked(row);
    const bool handled = listEdit();
    const Gesture gesture = gestureOf(event);
    // A click beside the check box only selects the row; with Shift it marks the range all the
    // same, as the user asked for a range, not a selection.
    if (gesture == Gesture::ShiftClick && marks.checked(row) == before)
        marks.setChecked(row, !before);
    const bool after = marks.checked(row);
    if (after == before)
        return handled;
    if ((gesture == Gesture::ShiftClick || gesture == Gesture::ShiftSpace) && start_ >= 0 &&
        start_ < marks.count()) {
        for (int i = std::min(start_, row); i <= std::max(start_, row); ++i)
            marks.setChecked(i, after);
    }
    start_ = row;
    return handled;
}

} // namespace platform
