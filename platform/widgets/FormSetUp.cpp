// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/FormSetUp.h"

#include "platform/widgets/AutoSize.h"
#include "platform/widgets/ClassicFonts.h"
#include "platform/widgets/FixedWindow.h"

#include <QIcon>
#include <QWidget>

namespace platform {

void setUpForm(QWidget &window) {
    applyPointSizes(window);
    applyAutoSizes(window);
    // The program's one icon, from resources/resources.qrc.
    window.setWindowIcon(QIcon(QStringLiteral(":/quillory/icon.png")));
    makeFixedWindow(window);
}

} // namespace platform
