// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/gate/StopRequest.h"

#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace platform {
namespace {

// One thread runs the work and its waits.
StopRequest *active = nullptr;

bool isPlainEscape(const QEvent &event) {
    if (event.type() != QEvent::KeyPress)
        return false;
    const auto &key = static_cast<const QKeyEvent &>(event);
    // The keypad flag is masked off, so it does not matter here, while Shift+Escape is not a plain
    // Escape.
    return key.key() == Qt::Key_Escape && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

// Requests nest: the newest becomes active and keeps the one it displaced, so they must be
// destroyed in reverse order of creation.
StopRequest::StopRequest(QWidget &window, std::function<void()> onAsked)
    : window_(window), onAsked_(std::move(onAsked)), outer_(std::exchange(active, this)) {}

StopRequest::~StopRequest() {
    active = outer_;
}

void StopRequest::offer(const QObject *receiver, const QEvent &event) {
    StopRequest *request = active;
    if (request == nullptr || request->asked_ || !request->asksToStop(receiver, event))
        return;
    // Set before the callback runs, so an offer made from inside it returns early instead of
    // calling it again.
    request->asked_ = true;
    if (request->onAsked_)
        request->onAsked_();
}

bool StopRequest::asksToStop(const QObject *receiver, const QEvent &event) const {
    const bool toTheWindow = receiver == &window_ || receiver == window_.windowHandle();
    if (event.type() == QEvent::Close)
        return toTheWindow;
    if (!isPlainEscape(event))
        return false;
    const auto *widget = qobject_cast<const QWidget *>(receiver);
    // A key press may go to a focused child, so any widget inside the window counts; a separate
    // dialog is its own window and does not.
    return toTheWindow || (widget != nullptr && widget->window() == &window_);
}

} // namespace platform
