// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

class QEvent;
class QModelIndex;

namespace platform {

// The check marks a range is set on: the list's own, as it reads and sets them.
struct CheckMarks {
    std::function<int()> count;
    std::function<bool(int)> checked;
    std::function<void(int, bool)> setChecked;
};

// Shift+click on a row, or Shift+Space on the current row, sets a range of check marks: the row
// takes its new state as a plain click or Space would give it, and so does every row from the
// range's start to it. The start is the last row whose mark the user changed; a list with no
// start changes only the row itself.
class CheckRange {
public:
    // Runs `listEdit`, the list's own handling of a click or key on `index`, and carries the
    // change it made to the row's mark over the range when Shift was held.
    bool edit(const CheckMarks &marks, const QModelIndex &index, const QEvent *event,
              const std::function<bool()> &listEdit);

    int start() const { return start_; }
    void setStart(int row) { start_ = row; }
    void reset() { start_ = -1; }

private:
    int start_ = -1;
};

} // namespace platform
