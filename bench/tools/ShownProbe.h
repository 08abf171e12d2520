#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <ctime>

// Watches the application for the first window to be exposed, prints that moment on the
// system-wide monotonic clock in nanoseconds and the process's peak resident memory so far, and
// leaves the event loop from a zero-timer: the start-up benchmark reads that line. The peak is the
// child's own; the parent's view of it (wait4) counts the parent's size when spawned.
class ShownProbe : public QObject {
public:
    ShownProbe() { QCoreApplication::instance()->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (!done_ && event->type() == QEvent::Expose) {
            const auto *window = qobject_cast<QWindow *>(watched);
            if (window && window->isExposed()) {
                done_ = true;
                QTimer::singleShot(0, [] {
                    timespec now{};
                    clock_gettime(CLOCK_MONOTONIC, &now);
                    std::printf("shown %lld peak_kB %ld\n",
                                static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                                peakKilobytes());
                    std::fflush(stdout);
                    QCoreApplication::exit(0);
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static long peakKilobytes() {
        std::FILE *status = std::fopen("/proc/self/status", "r");
        if (!status)
            return 0;
        char line[256];
        long kilobytes = 0;
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "VmHWM: %ld kB", &kilobytes) == 1)
                break;
        std::fclose(status);
        return kilobytes;
    }

    bool done_ = false;
};
