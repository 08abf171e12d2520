#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 corbisk
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Installs what is missing, then runs the stages named (every stage, in this order, when none is):
#   format   every source formatted as .clang-format says, and every file naming its licence
#            (reuse lint);
#   build    build-test/ from scratch, from the test preset in CMakePresets.json;
#   ctest    every test in build-test/ headless (building what changed first);
#   package  the Debian packages in build-test-package/ (scripts/package.sh), checked with
#            lintian and tests/desktop/check-package.sh, which builds them again in
#            build-test-package-again/ and compares them byte for byte;
#   asan     build-asan/ from scratch, the asan preset (address and undefined-behaviour
#            sanitizers, leaks included), and every test again under them;
#   fuzz     build-fuzz/ from scratch, the fuzz preset (clang++), and each fuzzer run for
#            QUILLORY_FUZZ_SECONDS (30 unless set) from its starting inputs.
# Any formatting difference, failing test, sanitizer report or fuzzer finding fails the run.
# Each stage's time is printed when it ends, and the whole run's at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

stages=(format build ctest package asan fuzz)
fuzz_seconds="${QUILLORY_FUZZ_SECONDS:-30}"

usage() {
    cat <<USAGE
usage: bash scripts/test.sh [STAGE...]

Runs the stages named, in the order given; without a name, every stage in this order:
  format   clang-format --dry-run -Werror on every source, and reuse lint
  build    build-test/ from scratch (the test preset)
  ctest    every test in build-test/, after building what changed
  package  the Debian packages in build-test-package/, and their checks
  asan     build-asan/ from scratch, and every test under the sanitizers
  fuzz     build-fuzz/ from scratch, and each fuzzer for \$QUILLORY_FUZZ_SECONDS (default 30)

For one test while you work: ctest --test-dir build-test -L unit, or -R test_document.
USAGE
}

stage_format() {
    git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
    # Every file names its copyright and licence (SPDX lines, or .reuse/dep5); a new file gets
    # its lines from scripts/annotate.sh.
    reuse lint
}

stage_build() {
    rm -rf build-test
    cmake --preset test
    cmake --build --preset test --parallel
}

stage_ctest() {
    [ -f build-test/build.ninja ] || cmake --preset test
    cmake --build --preset test --parallel
    ctest --preset test --parallel "$jobs"
}

stage_package() {
    bash scripts/package.sh build-test-package
    # The second build, from a copy of the source elsewhere and one folder deeper, must give the
    # same bytes.
    bash tests/desktop/check-package.sh build-test-package build-test-package-again/deeper
}

stage_asan() {
    # The preset sets the sanitizer options: a report aborts the test, a leak fails it at exit.
    rm -rf build-asan
    cmake --preset asan
    cmake --build --preset asan --parallel
    ctest --preset asan --parallel "$jobs"
}

stage_fuzz() {
    rm -rf build-fuzz
    cmake --preset fuzz
    cmake --build --preset fuzz --parallel
    # New inputs go to build-fuzz/corpus/, findings to build-fuzz/findings/; the starting inputs
    # in fuzz/corpus/shared/, response bodies every fuzzer reads, are only read.
    mkdir -p build-fuzz/findings
    local status=0 target
    for target in document authentication_check list_reader document_against_libxml2 received_bytes destroy_check; do
        mkdir -p "build-fuzz/corpus/$target"
        echo "fuzz_$target: $fuzz_seconds seconds"
        if ! "build-fuzz/fuzz/fuzz_$target" -max_total_time="$fuzz_seconds" -max_len=16384 \
            -timeout=10 -dict=fuzz/xml.dict -artifact_prefix="build-fuzz/findings/$target-" \
            "build-fuzz/corpus/$target" fuzz/corpus/shared \
            >"build-fuzz/$target.log" 2>&1; then
            tail -n 60 "build-fuzz/$target.log"
            echo "fuzz_$target found a fault: build-fuzz/findings/" >&2
            status=1
        fi
        tail -n 1 "build-fuzz/$target.log"
    done
    return "$status"
}

chosen=()
for argument in "$@"; do
    case "$argument" in
    -h | --help)
        usage
        exit 0
        ;;
    *)
        if [[ " ${stages[*]} " != *" $argument "* ]]; then
            echo "test.sh: no stage named '$argument'" >&2
            usage >&2
            exit 2
        fi
        chosen+=("$argument")
        ;;
    esac
done
[ "${#chosen[@]}" -gt 0 ] || chosen=("${stages[@]}")
if ! [[ "$fuzz_seconds" =~ ^[1-9][0-9]*$ ]]; then
    echo "test.sh: QUILLORY_FUZZ_SECONDS must be a whole number of seconds, not '$fuzz_seconds'" >&2
    exit 2
fi

bash scripts/install-deps.sh
jobs="$(nproc)"

# "2 min 23 s", as the README gives each stage's cost.
took() {
    local seconds=$(($1))
    if [ "$seconds" -ge 60 ]; then
        echo "$((seconds / 60)) min $((seconds % 60)) s"
    else
        echo "$seconds s"
    fi
}

# A failing stage ends the run, as every command here does (set -e); its time is shown all the same.
stage=""
stage_started=$SECONDS
run_started=$SECONDS
report_failure() {
    local status=$?
    [ "$status" -eq 0 ] || [ -z "$stage" ] ||
        echo "== test.sh: $stage failed after $(took "$SECONDS - stage_started")" >&2
}
trap report_failure EXIT
for stage in "${chosen[@]}"; do
    echo "== test.sh: $stage"
    stage_started=$SECONDS
    "stage_$stage"
    echo "== test.sh: $stage took $(took "$SECONDS - stage_started")"
done
stage=""
echo "== test.sh: ${chosen[*]}: $(took "$SECONDS - run_started") in all"
