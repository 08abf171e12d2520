// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/net/EventLoopWait.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>

#include <limits>
#include <utility>

namespace platform {
namespace {

// Drives an exchange from Qt's event loop: socket notifiers and a timer report to the
// TransferEvents given to run(), which spins a local loop until finish() is called. An Exchange
// opens with begin(), which clears what the exchange before left, and closes with end(); run()
// belongs between the two. Signals reach the events only after run() has set them and before
// finish().
EventLoopWait *sharedWait = nullptr;

// Runs as the application ends, while its event dispatcher still takes the notifiers back.
void dropSharedWait() {
    delete std::exchange(sharedWait, nullptr);
}

} // namespace

EventLoopWait::EventLoopWait() {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
        if (events_ != nullptr && !finished_)
            events_->timerDue();
    });
}

// Defined here, where QSocketNotifier is a complete type, which the unique_ptr members need to
// delete it.
EventLoopWait::~EventLoopWait() = default;

EventLoopWait *EventLoopWait::shared() {
    const QCoreApplication *application = QCoreApplication::instance();
    // Timers and notifiers work only in the thread they live in, so other threads get none.
    if (application == nullptr || QThread::currentThread() != application->thread())
        return nullptr;
    if (sharedWait == nullptr) {
        sharedWait = new EventLoopWait;
        qAddPostRoutine(&dropSharedWait);
    }
    // Asking does not reserve the wait: only begin() sets busy_, so open an Exchange on it before
    // anyone else asks.
    return sharedWait->busy_ ? nullptr : sharedWait;
}

EventLoopWait::Exchange::Exchange(EventLoopWait *wait) : wait_(wait) {
    if (wait_ != nullptr)
        wait_->begin();
}

EventLoopWait::Exchange::~Exchange() {
    if (wait_ != nullptr)
        wait_->end();
}

void EventLoopWait::begin() {
    busy_ = true;
    finished_ = false;
    events_ = nullptr;
}

void EventLoopWait::end() {
    timer_.stop();
    for (auto &[socket, watched] : watched_) {
        for (const std::unique_ptr<QSocketNotifier> *slot : {&watched.read, &watched.write}) {
            if (*slot)
                (*slot)->setEnabled(false);
        }
    }
    events_ = nullptr;
    busy_ = false;
}

std::unique_ptr<QSocketNotifier> &EventLoopWait::notifier(Watched &watched, int socket,
                                                          bool write) {
    std::unique_ptr<QSocketNotifier> &slot = write ? watched.write : watched.read;
    if (!slot) {
        slot = std::make_unique<QSocketNotifier>(socket, write ? QSocketNotifier::Write
                                                               : QSocketNotifier::Read);
        QObject::connect(slot.get(), &QSocketNotifier::activated, slot.get(),
                         [this, socket, write] { notify(socket, !write, write); });
    }
    return slot;
}

void EventLoopWait::watch(int socket, int interest) {
    // Kept when libcurl lets a socket go: the next exchange on the kept connection wants it again,
    // and the notifier whose signal is being delivered may be this one.
    if (interest == None) {
        // Looked up without [], so that letting go of an unknown socket adds no entry.
        const auto found = watched_.find(socket);
        if (found == watched_.end())
            return;
        for (const std::unique_ptr<QSocketNotifier> *slot :
             {&found->second.read, &found->second.write}) {
            if (*slot)
                (*slot)->setEnabled(false);
        }
        return;
    }
    Watched &watched = watched_[socket];
    for (const bool write : {false, true}) {
        // Each call replaces the interest set before: after Read and Write, a call with Read alone
        // disables the write notifier.
        const bool wanted = (interest & (write ? Write : Read)) != 0;
        if (wanted)
            notifier(watched, socket, write)->setEnabled(true);
        else if (const std::unique_ptr<QSocketNotifier> &slot =
                     write ? watched.write : watched.read)
            slot->setEnabled(false);
    }
}

void EventLoopWait::setTimer(long milliseconds) {
    if (milliseconds < 0) {
        timer_.stop();
        return;
    }
    // Where long is wider than int, 3000000000 becomes 2147483647 rather than wrapping. Zero fires
    // as soon as the loop runs.
    timer_.start(static_cast<int>(std::min<long>(milliseconds, std::numeric_limits<int>::max())));
}

void EventLoopWait::notify(int socket, bool readable, bool writable) {
    if (events_ != nullptr && !finished_)
        events_->socketReady(socket, readable, writable);
}

void EventLoopWait::run(TransferEvents &events) {
    events_ = &events;
    // finish() may come before the loop starts, and exec() would not remember that quit(), so
    // without the flag it would go on waiting.
    if (!finished_)
        loop_.exec();
    events_ = nullptr;
    timer_.stop();
}

void EventLoopWait::finish() {
    finished_ = true;
    loop_.quit();
}

} // namespace platform
