// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "service/MessageRows.h"

#include <QStringList>

namespace testing_support {

// The rows the list reader adds, kept in order, with no window behind them.
class CollectedRows : public service::MessageRows {
public:
    void AddItem(const QString &text) override { texts << text; }
    QStringList texts;
};

} // namespace testing_support
