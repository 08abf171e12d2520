// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/gate/CommandGate.h"

namespace platform {
namespace {

// One thread runs every command, its waits and its windows.
int commands = 0;
int waits = 0;

} // namespace

bool CommandGate::commandRunning() {
    return commands > 0;
}

bool CommandGate::waiting() {
    return waits > 0;
}

CommandGate::Command::Command() {
    ++commands;
}

CommandGate::Command::~Command() {
    --commands;
}

CommandGate::Wait::Wait() {
    ++waits;
}

CommandGate::Wait::~Wait() {
    --waits;
}

} // namespace platform
