// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/net/TransferWait.h"

#include <QEventLoop>
#include <QTimer>

#include <map>
#include <memory>

class QSocketNotifier;

namespace platform {

// An exchange's wait on Qt's own event loop: its sockets through socket notifiers, its timer
// through a QTimer, the wait a local event loop. Whatever else the loop carries runs meanwhile
// (repaints, the desktop's liveness ping, a screen reader's calls); what may act then is the
// windows' business (WindowKeepAlive).
//
// One wait serves exchange after exchange: a bulk deletion's requests share one connection, and
// making its socket's notifier anew for each of them cost more than the request itself. Between
// exchanges every notifier is disabled, never deleted, so none fires for a socket no one watches.
class EventLoopWait final : public TransferWait {
public:
    EventLoopWait();
    ~EventLoopWait() override;
    EventLoopWait(const EventLoopWait &) = delete;
    EventLoopWait &operator=(const EventLoopWait &) = delete;

    // The wait of this thread's application, made at its first use and gone with the application;
    // null without an application or while it is already waiting for an exchange.
    static EventLoopWait *shared();

    // Brackets one exchange on `wait` (none when null): readies it, and at the end disables every
    // notifier and the timer, whether run() was called or the exchange ended before it.
    class Exchange {
    public:
        explicit Exchange(EventLoopWait *wait);
        ~Exchange();
        Exchange(const Exchange &) = delete;
        Exchange &operator=(const Exchange &) = delete;

    private:
        EventLoopWait *wait_;
    };

    void watch(int socket, int interest) override;
    void setTimer(long milliseconds) override;
    void run(TransferEvents &events) override;
    void finish() override;

private:
    struct Watched {
        std::unique_ptr<QSocketNotifier> read;
        std::unique_ptr<QSocketNotifier> write;
    };

    void begin();
    void end();
    void notify(int socket, bool readable, bool writable);
    std::unique_ptr<QSocketNotifier> &notifier(Watched &watched, int socket, bool write);

    std::map<int, Watched> watched_;
    QTimer timer_;
    QEventLoop loop_;
    TransferEvents *events_ = nullptr;
    bool finished_ = false;
    bool busy_ = false;
};

} // namespace platform
