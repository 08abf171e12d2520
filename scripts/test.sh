#!/usr/bin/env bash
# Installs what is missing, builds from scratch in build-test/ and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

rm -rf build-test
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-test --parallel
QT_QPA_PLATFORM=offscreen ctest --test-dir build-test --output-on-failure --parallel "$(nproc)"
