// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace platform {

// A command runs alone, as it did on a platform whose running command and modal boxes disabled
// every other window. While a command runs, the only code that is not the command's own is what
// its waits let in: a request's wait and its boxes run the event loop, and with it screen-reader
// actions, timers and queued calls. Every control's veto point asks this gate (mayAct), so
// nothing that runs inside a wait can start a command or change a control.
class CommandGate {
public:
    // A command from its start to its end.
    static bool commandRunning();
    // The running command has handed control to the event loop.
    static bool waiting();

    // Held by a command for as long as it runs.
    class Command {
    public:
        Command();
        ~Command();
        Command(const Command &) = delete;
        Command &operator=(const Command &) = delete;
    };

    // Held while a command waits on a request or on one of its boxes.
    class Wait {
    public:
        Wait();
        ~Wait();
        Wait(const Wait &) = delete;
        Wait &operator=(const Wait &) = delete;
    };
};

} // namespace platform
