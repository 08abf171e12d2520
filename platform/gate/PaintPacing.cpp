// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/gate/PaintPacing.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QVector>

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

namespace platform::PaintPacing {
namespace {

// Rations update requests through one state shared by all windows, so a request passed for one
// window can hold back another's. holdBack either passes a request and restarts the interval, or
// queues its window. A single-shot timer later posts a fresh update request for each queued
// window.
constexpr std::chrono::milliseconds kInterval{250};

using Clock = std::chrono::steady_clock;

struct Pacer {
    std::optional<Clock::time_point> lastPaint;
    // Weak pointers: a window destroyed while it is queued reads as null and is skipped on
    // release.
    QVector<QPointer<QObject>> heldBack;
    QTimer release;

    Pacer() {
        release.setSingleShot(true);
        QObject::connect(&release, &QTimer::timeout, &release, [this] {
            // The update requests sent now find the interval over, and pass.
            const QVector<QPointer<QObject>> windows = std::exchange(heldBack, {});
            for (const QPointer<QObject> &window : windows) {
                if (window)
                    QCoreApplication::postEvent(window, new QEvent(QEvent::UpdateRequest),
                                                Qt::LowEventPriority);
            }
        });
    }
};

Pacer &pacer() {
    static Pacer instance;
    return instance;
}

} // namespace

bool holdBack(QObject &window) {
    Pacer &paced = pacer();
    const Clock::time_point now = Clock::now();
    if (!paced.lastPaint || now - *paced.lastPaint >= kInterval) {
        paced.lastPaint = now;
        return false;
    }
    // Repeated requests from one window collapse into one entry, so it is sent a single request on
    // release.
    if (!paced.heldBack.contains(&window))
        paced.heldBack.append(&window);
    if (!paced.release.isActive()) {
        // Rounded up so the timer does not end early: 100.4 ms after a paint, 149.6 ms are left
        // and it waits 150.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(*paced.lastPaint + kInterval - now);
        paced.release.start(std::max(left, std::chrono::milliseconds(1)));
    }
    return true;
}

} // namespace platform::PaintPacing
