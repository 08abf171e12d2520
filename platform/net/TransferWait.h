// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace platform {

// What a waiting exchange is woken for: one of its sockets is ready, or its timer is due.
class TransferEvents {
public:
    virtual void socketReady(int socket, bool readable, bool writable) = 0;
    virtual void timerDue() = 0;

protected:
    ~TransferEvents() = default;
};

// How an exchange waits. The transport says which sockets to watch and when to wake it; run()
// sleeps until one of them, calls `events`, and returns once the transport calls finish(). There
// is no fixed slice: with nothing arriving and no timer due, the wait sleeps.
//
// The program waits on Qt's own event loop (EventLoopWait), so that windows repaint and a screen
// reader's calls are answered at once; the transport links no Qt and brings a blocking wait of its
// own for callers without one.
class TransferWait {
public:
    enum Interest : int { None = 0, Read = 1, Write = 2 };

    virtual ~TransferWait() = default;
    // Watches `socket` for `interest` (a combination of Read and Write), or stops with None.
    virtual void watch(int socket, int interest) = 0;
    // Calls timerDue() once, `milliseconds` from now; a negative value cancels the timer.
    virtual void setTimer(long milliseconds) = 0;
    virtual void run(TransferEvents &events) = 0;
    // Ends run(), or makes the next run() return at once.
    virtual void finish() = 0;
};

} // namespace platform
