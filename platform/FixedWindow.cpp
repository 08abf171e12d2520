#include "platform/FixedWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace platform {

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
    window.show();
    window.activateWindow();
}

} // namespace platform
