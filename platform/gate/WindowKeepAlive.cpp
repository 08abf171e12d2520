// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/gate/WindowKeepAlive.h"

#include "platform/gate/PaintPacing.h"
#include "platform/gate/StopRequest.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>

#include <chrono>
#include <memory>

namespace platform {
namespace {

constexpr std::chrono::milliseconds kCursorDelay{100};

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

WindowKeepAlive::WindowKeepAlive() {
    QCoreApplication *application = QCoreApplication::instance();
    if (application == nullptr)
        return;
    application->installEventFilter(this);
    active_ = true;
    if (qobject_cast<QGuiApplication *>(application) == nullptr)
        return;
    // A deletion on a kept connection is answered in a millisecond or two: the cursor changes
    // only for a wait that shows, not 200 times in a run.
    cursorDelay_.setSingleShot(true);
    cursorDelay_.setInterval(kCursorDelay);
    connect(&cursorDelay_, &QTimer::timeout, this, [this] {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        cursorSet_ = true;
    });
    cursorDelay_.start();
}

WindowKeepAlive::~WindowKeepAlive() {
    if (active_ && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeEventFilter(this);
    if (cursorSet_)
        QGuiApplication::restoreOverrideCursor();
}

void WindowKeepAlive::install() {
    setRequestWaitHook([] { return std::make_unique<WindowKeepAlive>(); });
}

bool WindowKeepAlive::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::UpdateRequest && watched->isWidgetType())
        return PaintPacing::holdBack(*watched);
    if (!isUserInput(*event))
        return false;
    // Refused all the same: a stop is taken once the request has been answered.
    StopRequest::offer(watched, *event);
    event->ignore();
    return true;
}

} // namespace platform
