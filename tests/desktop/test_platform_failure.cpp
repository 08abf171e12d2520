// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The line for a platform plugin that could not be loaded, from Qt's messages as Qt 6 writes
// them. The program itself is run with such plugins by test_command_line; a machine with Qt's
// Wayland plugin installed cannot show its absence, which is the row users meet most.

#include "app/PlatformFailure.h"

#include <QTest>

namespace {

const QString kFatal = QStringLiteral(
    "This application failed to start because no Qt platform plugin could be initialized. "
    "Reinstalling the application may fix this problem.\n\nAvailable platform plugins are: "
    "eglfs, linuxfb, minimal, minimalegl, offscreen, vnc, xcb.\n");
const QString kVariables = QStringLiteral(
    "DISPLAY is not set, WAYLAND_DISPLAY is \"wayland-0\", QT_QPA_PLATFORM is not set");

QString notFound(const char *platform) {
    return QStringLiteral("Could not find the Qt platform plugin \"%1\" in \"\"")
        .arg(QLatin1String(platform));
}

QString foundButFailed(const char *platform) {
    return QStringLiteral("Could not load the Qt platform plugin \"%1\" in \"\" even though it "
                          "was found.")
        .arg(QLatin1String(platform));
}

} // namespace

class TestPlatformFailure : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void namesWhatCouldNotBeLoaded_data() {
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("line");

        const QString wayland = QStringLiteral("quillory: cannot load Qt's platform plugin "
                                               "\"wayland\": it is not installed; the package "
                                               "qt6-wayland provides it");
        // A Wayland session asks for Qt's Wayland plugin first, then for the X one, which finds
        // no X server without XWayland.
        QTest::newRow("Wayland session without qt6-wayland")
            << QStringList{notFound("wayland"), QStringLiteral("could not connect to display "),
                           foundButFailed("xcb"), kFatal}
            << wayland;
        QTest::newRow("QT_QPA_PLATFORM=wayland without qt6-wayland")
            << QStringList{notFound("wayland"), kFatal} << wayland;
        QTest::newRow("a plugin Qt does not have")
            << QStringList{notFound("bogus"), kFatal}
            << QStringLiteral("quillory: cannot load Qt's platform plugin \"bogus\": it is not "
                              "installed (installed: eglfs, linuxfb, minimal, minimalegl, "
                              "offscreen, vnc, xcb)");
        QTest::newRow("the plugin found no X server")
            << QStringList{QStringLiteral("could not connect to display :9"), foundButFailed("xcb"),
                           kFatal}
            << QStringLiteral("quillory: cannot open a display (%1)").arg(kVariables);
        QTest::newRow("the plugin found no Wayland compositor")
            << QStringList{QStringLiteral("Failed to create wl_display (No such file or "
                                          "directory)"),
                           foundButFailed("wayland"), kFatal}
            << QStringLiteral("quillory: cannot open a display (%1)").arg(kVariables);
        QTest::newRow("Qt said nothing before its fatal message")
            << QStringList{kFatal}
            << QStringLiteral("quillory: cannot open a display (%1)").arg(kVariables);
    }

    void namesWhatCouldNotBeLoaded() {
        QFETCH(QStringList, messages);
        QFETCH(QString, line);
        QCOMPARE(platformFailureLine(messages, kVariables), line);
    }
};

QTEST_GUILESS_MAIN(TestPlatformFailure)
#include "test_platform_failure.moc"
