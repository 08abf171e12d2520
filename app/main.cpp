// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/CommandLine.h"
#include "app/NoDisplayExit.h"
#include "app/Program.h"
#include "config/BuildConfig.h"
#include "platform/widgets/ProgramExit.h"

#include <QApplication>

#include <memory>
#include <optional>

int main(int argc, char *argv[]) {
    QApplication::setApplicationName(QStringLiteral("Quillory"));
    QApplication::setApplicationVersion(QStringLiteral(QUILLORY_VERSION));
    const QString serviceRoot = QStringLiteral(QUILLORY_SERVICE_ROOT);
    if (const std::optional<int> status = answerCommandLine(argc, argv, serviceRoot))
        return *status;

    std::unique_ptr<QApplication> app;
    {
        const NoDisplayExit noDisplay;
        app = std::make_unique<QApplication>(argc, argv);
    }
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/quillory/icon.png")));
    // The desktop entry's name: on Wayland it is the windows' app id, which ties them to the
    // entry's name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.corbisk.quillory"));

    int status = 0;
    {
        Program program(serviceRoot);
        program.start();
        status = QApplication::exec();
    }
    const int ended = platform::endAfterEventLoop(status);
    app.reset();
    return ended;
}
