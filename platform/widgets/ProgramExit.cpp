// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/ProgramExit.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

namespace platform {

int endAfterEventLoop(int status) {
    if (QGuiApplication::platformName() != QLatin1String("wayland"))
        return status;
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace platform
