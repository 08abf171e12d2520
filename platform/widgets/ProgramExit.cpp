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
