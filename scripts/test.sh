#!/usr/bin/env bash
# Installs what is missing, then, each from scratch:
#   build-test/       the build, and every test headless;
#   build-test-package/  the Debian packages (scripts/package.sh), checked with lintian and
#                     tests/desktop/check-package.sh;
#   build-test-asan/  the asan preset (address and undefined-behaviour sanitizers, leaks
#                     included), and every test again under them;
#   build-test-fuzz/  the fuzzers (clang++), each run for 30 seconds from its seeds.
# Any failing test, sanitizer report or fuzzer finding fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs="$(nproc)"

rm -rf build-test
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-test --parallel
QT_QPA_PLATFORM=offscreen ctest --test-dir build-test --output-on-failure --parallel "$jobs"

bash scripts/package.sh build-test-package
bash tests/desktop/check-package.sh build-test-package

# The preset sets the sanitizer options: a report aborts the test, a leak fails it at exit.
rm -rf build-test-asan
cmake --preset asan -B build-test-asan
cmake --build build-test-asan --parallel
ctest --preset asan --test-dir "$PWD/build-test-asan" --parallel "$jobs"

rm -rf build-test-fuzz
cmake -S . -B build-test-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DQUILLORY_BUILD_FUZZERS=ON
cmake --build build-test-fuzz --parallel
# New inputs go to build-test-fuzz/corpus/, findings to build-test-fuzz/findings/; the seeds in
# fuzz/corpus/shared/, response bodies every fuzzer reads, are only read.
mkdir -p build-test-fuzz/findings
status=0
for target in document authentication_check list_reader; do
    mkdir -p "build-test-fuzz/corpus/$target"
    echo "fuzz_$target: 30 seconds"
    if ! "build-test-fuzz/fuzz/fuzz_$target" -max_total_time=30 -max_len=16384 -timeout=10 \
        -dict=fuzz/xml.dict -artifact_prefix="build-test-fuzz/findings/$target-" \
        "build-test-fuzz/corpus/$target" fuzz/corpus/shared \
        >"build-test-fuzz/$target.log" 2>&1; then
        tail -n 60 "build-test-fuzz/$target.log"
        echo "fuzz_$target found a fault: build-test-fuzz/findings/" >&2
        status=1
    fi
    tail -n 1 "build-test-fuzz/$target.log"
done
exit "$status"
