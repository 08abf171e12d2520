// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/gate/CommandGate.h"
#include "platform/net/RequestWaitHook.h"

#include <QObject>
#include <QTimer>

namespace platform {

// Keeps the program alive while a request waits on the event loop, without letting the user act:
// windows repaint and the desktop's liveness ping is answered, a wait cursor shows once the wait
// has lasted a moment, and mouse, key and close events are dropped. It takes effect when made,
// before the request goes out, and ends with the object; for its whole life the command gate
// knows the running command waits, so that what the event loop lets in (a screen reader's action,
// a timer, a queued call) can start nothing and change nothing.
class WindowKeepAlive final : public QObject, public RequestWaitHook {
public:
    WindowKeepAlive();
    ~WindowKeepAlive() override;
    WindowKeepAlive(const WindowKeepAlive &) = delete;
    WindowKeepAlive &operator=(const WindowKeepAlive &) = delete;

    // Makes every request from now on wait this way.
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CommandGate::Wait gate_;
    QTimer cursorDelay_;
    bool active_ = false;
    bool cursorSet_ = false;
};

} // namespace platform
