// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <optional>

// Reads the program's own options before the GUI starts. --help and --version print and give
// the status to end with, without a display and without a window, both naming `serviceRoot`,
// where the program signs in; --verbose switches the request log on. Every other argument is left
// to Qt and otherwise ignored.
std::optional<int> answerCommandLine(int argc, char *argv[], const QString &serviceRoot);
