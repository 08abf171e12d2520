// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Held while the QApplication is made. When Qt can initialise no platform plugin, it ends the
// process there with one line on standard error, and status 1, in place of Qt's abort and its
// core dump: the plugin Qt does not have, or, when the plugin found no display, the variables it
// looked at. Qt's messages from that time are held back: they are dropped
// with the failure, and passed on as they were once a display is open.
class NoDisplayExit {
public:
    NoDisplayExit();
    ~NoDisplayExit();
    NoDisplayExit(const NoDisplayExit &) = delete;
    NoDisplayExit &operator=(const NoDisplayExit &) = delete;
};
