// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/ClassicFonts.h"

#include <QFont>
#include <QVariant>
#include <QWidget>

namespace platform {
namespace {

void applyPointSize(QWidget &widget) {
    const QVariant size = widget.property("pointSizeF");
    if (!size.isValid())
        return;
    QFont font = widget.font();
    font.setPointSizeF(size.toDouble());
    widget.setFont(font);
}

} // namespace

void applyPointSizes(QWidget &root) {
    applyPointSize(root);
    const auto children = root.findChildren<QWidget *>();
    for (QWidget *child : children)
        applyPointSize(*child);
}

} // namespace platform
