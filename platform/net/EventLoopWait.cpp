// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/net/EventLoopWait.h"

#include <QSocketNotifier>

#include <limits>

namespace platform {

EventLoopWait::EventLoopWait() {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
        if (events_ != nullptr && !finished_)
            events_->timerDue();
    });
}

EventLoopWait::~EventLoopWait() = default;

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
    if (interest == None) {
        const auto found = watched_.find(socket);
        if (found == watched_.end())
            return;
        for (std::unique_ptr<QSocketNotifier> *slot : {&found->second.read, &found->second.write}) {
            if (*slot) {
                (*slot)->setEnabled(false);
                retired_.push_back(std::move(*slot));
            }
        }
        watched_.erase(found);
        return;
    }
    Watched &watched = watched_[socket];
    for (const bool write : {false, true}) {
        const bool wanted = (interest & (write ? Write : Read)) != 0;
        if (wanted)
            notifier(watched, socket, write)->setEnabled(true);
        else if (std::unique_ptr<QSocketNotifier> &slot = write ? watched.write : watched.read)
            slot->setEnabled(false);
    }
}

void EventLoopWait::setTimer(long milliseconds) {
    if (milliseconds < 0) {
        timer_.stop();
        return;
    }
    timer_.start(static_cast<int>(std::min<long>(milliseconds, std::numeric_limits<int>::max())));
}

void EventLoopWait::notify(int socket, bool readable, bool writable) {
    if (events_ != nullptr && !finished_)
        events_->socketReady(socket, readable, writable);
}

void EventLoopWait::run(TransferEvents &events) {
    events_ = &events;
    if (!finished_)
        loop_.exec();
    events_ = nullptr;
    timer_.stop();
    watched_.clear();
    retired_.clear();
}

void EventLoopWait::finish() {
    finished_ = true;
    loop_.quit();
}

} // namespace platform
