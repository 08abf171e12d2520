// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <Qt>

namespace platform {

// What a ListBox row holds besides its text and its check mark.
enum ListRowRole : int {
    // One line about the row (who wrote it, when), the first line of its tool tip and the first
    // part of its description.
    RowSummaryRole = Qt::UserRole + 1,
    // How work on the row stands or ended ("Stopping after this message", "Deleted", "Not
    // deleted"), after the summary in its description.
    RowOutcomeRole,
    // Free for the list's owner, which keeps what it needs to know of each row from here on.
    FirstOwnerRole = Qt::UserRole + 16,
};

} // namespace platform
