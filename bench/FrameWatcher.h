// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <map>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace bench {

// What one start of a program showed, seen from outside it.
struct FirstFrame {
    double ms = 0;            // from its start to its first frame on the display
    double peakMegabytes = 0; // its peak resident memory (VmHWM) then
    double residentMegabytes = 0;
    std::map<std::string, long> residentByMapping; // kB, then
};

// Starts programs on an X display and takes the moment each one first draws into a window of its
// own: the X server reports every top-level window made on the display, the damage extension
// then reports the first drawing into any of them. The program is stopped right then, its memory
// read, and it is killed. Throws std::runtime_error when the display or the extension is missing,
// or a program never draws.
class FrameWatcher {
public:
    explicit FrameWatcher(const std::string &display);
    ~FrameWatcher();
    FrameWatcher(const FrameWatcher &) = delete;
    FrameWatcher &operator=(const FrameWatcher &) = delete;

    FirstFrame launch(const std::vector<std::string> &argv);

private:
    void drain();

    xcb_connection_t *connection_ = nullptr;
    unsigned root_ = 0;
    int damageEvent_ = 0;
    std::vector<std::string> environment_;
};

} // namespace bench
