// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace platform {

// The progress a desktop's launcher or task manager shows on the program's entry (the launcher
// entry signal that KDE Plasma's task manager and the common GNOME docks read), and beside it the
// number of steps still to go. Both are cleared when the object goes, however the work ended.
// Without a session bus nothing is sent.
class LauncherProgress {
public:
    // The entry is the application's desktop file; without one nothing is sent.
    LauncherProgress();
    ~LauncherProgress();
    LauncherProgress(const LauncherProgress &) = delete;
    LauncherProgress &operator=(const LauncherProgress &) = delete;

    // `done` of `total` steps finished, `total - done` to go.
    void show(int done, int total);

private:
    void send(double progress, int left, bool visible) const;

    QString appUri_;
    bool shown_ = false;
};

} // namespace platform
