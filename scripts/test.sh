#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 corbisk
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Installs what is missing, checks that every source is formatted as .clang-format says and that
# every file names its licence (reuse lint), then,
# each from scratch and each from its preset in CMakePresets.json:
#   build-test/       the test preset, and every test headless;
#   build-test-package/  the Debian packages (scripts/package.sh), checked with lintian and
#                     tests/desktop/check-package.sh;
#   build-asan/       the asan preset (address and undefined-behaviour sanitizers, leaks
#                     included), and every test again under them;
#   build-fuzz/       the fuzz preset (clang++), each fuzzer run for 30 seconds from its seeds.
# Any formatting difference, failing test, sanitizer report or fuzzer finding fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs="$(nproc)"

git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
# Every file names its copyright and licence (SPDX lines, or .reuse/dep5); a new file gets its
# lines from scripts/stamp-spdx.sh.
reuse lint

rm -rf build-test
cmake --preset test
cmake --build --preset test --parallel
ctest --preset test --parallel "$jobs"

bash scripts/package.sh build-test-package
bash tests/desktop/check-package.sh build-test-package

# The preset sets the sanitizer options: a report aborts the test, a leak fails it at exit.
rm -rf build-asan
cmake --preset asan
cmake --build --preset asan --parallel
ctest --preset asan --parallel "$jobs"

rm -rf build-fuzz
cmake --preset fuzz
cmake --build --preset fuzz --parallel
# New inputs go to build-fuzz/corpus/, findings to build-fuzz/findings/; the seeds in
# fuzz/corpus/shared/, response bodies every fuzzer reads, are only read.
mkdir -p build-fuzz/findings
status=0
for target in document authentication_check list_reader document_against_libxml2 received_bytes destroy_check; do
    mkdir -p "build-fuzz/corpus/$target"
    echo "fuzz_$target: 30 seconds"
    if ! "build-fuzz/fuzz/fuzz_$target" -max_total_time=30 -max_len=16384 -timeout=10 \
        -dict=fuzz/xml.dict -artifact_prefix="build-fuzz/findings/$target-" \
        "build-fuzz/corpus/$target" fuzz/corpus/shared \
        >"build-fuzz/$target.log" 2>&1; then
        tail -n 60 "build-fuzz/$target.log"
        echo "fuzz_$target found a fault: build-fuzz/findings/" >&2
        status=1
    fi
    tail -n 1 "build-fuzz/$target.log"
done
exit "$status"
