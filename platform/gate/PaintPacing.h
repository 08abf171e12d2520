// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

namespace platform {

// Paints at most every 250 ms while requests wait: a run of 200 deletions answered in a
// millisecond each would otherwise paint the list 200 times, at five times the cost of the requests
// themselves, for frames nobody can see. A window whose update is held back paints when the
// interval ends, wait or no wait, so the last state always reaches the screen.
namespace PaintPacing {

// True when `window`'s update request is held back for now; it is sent again when the interval
// ends.
bool holdBack(QObject &window);

} // namespace PaintPacing

} // namespace platform
