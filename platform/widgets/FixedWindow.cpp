// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/FixedWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

namespace platform {
namespace {

constexpr Qt::WindowStates kWholeScreen = Qt::WindowMaximized | Qt::WindowFullScreen;

} // namespace

// Qt 6.4 draws its own title bar on a Wayland compositor that draws none, such as Weston, with a
// maximise button whatever the window asks for. Weston answers that button with the size of the
// screen and drops a client whose window then keeps its own size. Qt cannot decline: it sends
// the request to leave the state only once the compositor has answered the first. So the
// window takes the size it is given while maximised or full screen, its controls where they
// were, and is fixed again when it leaves that state. The first change of state arrives here
// at once, before the compositor's answer. Written for Qt 6.4 (6.4.2 here); the desktop tests'
// Weston run shows whether a later Qt still needs it.
void acceptWholeScreen(QWidget &window) {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    QWindow *handle = window.windowHandle();
    static const char kAccepts[] = "quillory-accepts-whole-screen";
    if (!handle || handle->property(kAccepts).toBool())
        return;
    handle->setProperty(kAccepts, true);
    QObject::connect(handle, &QWindow::windowStateChanged, handle, [&window, handle] {
        if (handle->windowStates() & kWholeScreen)
            handle->setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        else
            handle->setMaximumSize(window.maximumSize());
    });
}

void makeFixedWindow(QWidget &window) {
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint);
    window.setFixedSize(window.size());
}

void showCentred(QWidget &window) {
    if (!window.isVisible()) {
        QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
        if (screen)
            window.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(),
                                                   screen->availableGeometry()));
    }
    showActive(window);
}

void showActive(QWidget &window) {
    window.show();
    acceptWholeScreen(window);
    window.activateWindow();
}

} // namespace platform
