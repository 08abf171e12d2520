// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the first sign-in tools share: the system's monotonic clock, the process's memory, and
// each top-level window's first frame.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <malloc.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <set>
#include <string>

namespace {

inline long long now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

inline long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        long kilobytes = 0;
        if (std::sscanf(line.c_str(), "VmRSS: %ld kB", &kilobytes) == 1)
            return kilobytes;
    }
    return 0;
}

inline long heapKilobytes() {
    const struct mallinfo2 info = mallinfo2();
    return long((info.uordblks + info.hblkhd) / 1024);
}

// Calls back once for each top-level widget's first frame, from the event loop just after the
// expose that painted it.
class FirstFrames : public QObject {
public:
    explicit FirstFrames(std::function<void(QWidget &)> onFrame) : onFrame_(std::move(onFrame)) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Expose) {
            auto *window = qobject_cast<QWindow *>(watched);
            if (window != nullptr && window->isExposed() && seen_.insert(window).second) {
                // A window made later may take a closed one's address.
                connect(window, &QObject::destroyed, this, [this, window] { seen_.erase(window); });
                for (QWidget *widget : QApplication::topLevelWidgets()) {
                    if (widget->windowHandle() == window) {
                        QTimer::singleShot(0, widget, [this, widget] { onFrame_(*widget); });
                        break;
                    }
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QWidget &)> onFrame_;
    std::set<QWindow *> seen_;
};

} // namespace
