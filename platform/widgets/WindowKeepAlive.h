// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/net/RequestWaitHook.h"
#include "platform/widgets/CommandGate.h"

#include <QObject>

namespace platform {

// Keeps the program alive while a request waits, without letting the user act: windows repaint
// and the desktop's liveness ping is answered, a wait cursor shows, and mouse, key and close
// events are dropped. It takes effect at the first keepAlive() and ends with the object; for its
// whole life the command gate knows the running command waits, so that what the event loop lets
// in (a screen reader's action, a timer, a queued call) can start nothing and change nothing.
class WindowKeepAlive final : public QObject, public RequestWaitHook {
public:
    WindowKeepAlive() = default;
    ~WindowKeepAlive() override;
    WindowKeepAlive(const WindowKeepAlive &) = delete;
    WindowKeepAlive &operator=(const WindowKeepAlive &) = delete;

    void keepAlive() override;

    // Makes every request from now on wait this way.
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CommandGate::Wait gate_;
    bool active_ = false;
    bool cursorSet_ = false;
};

} // namespace platform
