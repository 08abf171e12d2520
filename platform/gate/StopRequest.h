// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

class QEvent;
class QObject;
class QWidget;

namespace platform {

// While it lives, Escape on `window` or a close of it (its close box, the window manager, a
// screen reader closing it) asks the running work to stop once the step at work has ended. The
// waits still refuse both, as they refuse all input: they only hand them here first. The first
// ask runs `onAsked`; a second one does nothing more.
class StopRequest {
public:
    StopRequest(QWidget &window, std::function<void()> onAsked);
    ~StopRequest();
    StopRequest(const StopRequest &) = delete;
    StopRequest &operator=(const StopRequest &) = delete;

    bool asked() const { return asked_; }

    // A key press or close that a wait or a window refuses, with the object it was sent to.
    static void offer(const QObject *receiver, const QEvent &event);

private:
    bool asksToStop(const QObject *receiver, const QEvent &event) const;

    QWidget &window_;
    std::function<void()> onAsked_;
    bool asked_ = false;
    StopRequest *outer_;
};

} // namespace platform
