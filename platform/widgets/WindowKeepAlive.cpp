// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/WindowKeepAlive.h"

#include "platform/widgets/StopRequest.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>

#include <memory>

namespace platform {
namespace {

bool isUserInput(const QEvent &event) {
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::HoverLeave:
    case QEvent::ToolTip:
    case QEvent::WhatsThis:
        return true;
    case QEvent::Close:
        // A close the program asks for itself is not spontaneous; the close box's is.
        return event.spontaneous();
    default:
        return false;
    }
}

} // namespace

WindowKeepAlive::~WindowKeepAlive() {
    if (active_ && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeEventFilter(this);
    if (cursorSet_)
        QGuiApplication::restoreOverrideCursor();
}

void WindowKeepAlive::install() {
    setRequestWaitHook([] { return std::make_unique<WindowKeepAlive>(); });
}

void WindowKeepAlive::keepAlive() {
    QCoreApplication *application = QCoreApplication::instance();
    if (application == nullptr)
        return;
    if (!active_) {
        application->installEventFilter(this);
        active_ = true;
        if (qobject_cast<QGuiApplication *>(application) != nullptr) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            cursorSet_ = true;
        }
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool WindowKeepAlive::eventFilter(QObject *watched, QEvent *event) {
    if (!isUserInput(*event))
        return false;
    // Refused all the same: a stop is taken once the request has been answered.
    StopRequest::offer(watched, *event);
    event->ignore();
    return true;
}

} // namespace platform
