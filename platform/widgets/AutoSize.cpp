// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/AutoSize.h"

#include <QLabel>

namespace platform {

void applyAutoSizes(QWidget &root) {
    const auto labels = root.findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (label->property("autoSize").toBool())
            label->adjustSize();
    }
}

} // namespace platform
