#!/usr/bin/env bash
# Renders the windows to docs/*.png with the real widgets, offscreen, the list filled from the
# demo mailbox.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake -S . -B build-screenshots -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLORY_BUILD_TESTS=OFF
cmake --build build-screenshots --target quillory-screenshots
QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='qt.qpa.*=false' build-screenshots/tools/quillory-screenshots docs
