#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 corbisk
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Renders the windows to docs/*.png with the real widgets, offscreen, the list filled from the
# demo mailbox.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

# The demo build holds the renderer; its service root plays no part offscreen.
cmake --preset demo
cmake --build --preset demo --target quillory-screenshots
# The renderer picks the offscreen platform itself.
QT_LOGGING_RULES='qt.qpa.*=false' build-demo/tools/quillory-screenshots docs
