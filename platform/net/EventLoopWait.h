// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/net/TransferWait.h"

#include <QEventLoop>
#include <QTimer>

#include <map>
#include <memory>
#include <vector>

class QSocketNotifier;

namespace platform {

// An exchange's wait on Qt's own event loop: its sockets through socket notifiers, its timer
// through a QTimer, the wait a local event loop. Whatever else the loop carries runs meanwhile
// (repaints, the desktop's liveness ping, a screen reader's calls); what may act then is the
// windows' business (WindowKeepAlive).
class EventLoopWait final : public TransferWait {
public:
    EventLoopWait();
    ~EventLoopWait() override;
    EventLoopWait(const EventLoopWait &) = delete;
    EventLoopWait &operator=(const EventLoopWait &) = delete;

    void watch(int socket, int interest) override;
    void setTimer(long milliseconds) override;
    void run(TransferEvents &events) override;
    void finish() override;

private:
    struct Watched {
        std::unique_ptr<QSocketNotifier> read;
        std::unique_ptr<QSocketNotifier> write;
    };

    void notify(int socket, bool readable, bool writable);
    std::unique_ptr<QSocketNotifier> &notifier(Watched &watched, int socket, bool write);

    std::map<int, Watched> watched_;
    // Notifiers libcurl is done with, kept until the wait ends: one may be the very notifier
    // whose signal is being delivered.
    std::vector<std::unique_ptr<QSocketNotifier>> retired_;
    QTimer timer_;
    QEventLoop loop_;
    TransferEvents *events_ = nullptr;
    bool finished_ = false;
};

} // namespace platform
