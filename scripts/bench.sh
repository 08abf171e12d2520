#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 corbisk
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Builds the benchmarks in Release in build-bench/, runs them all on a private X display (Xvfb),
# prints every figure and each target against what was measured: the guards, figures already
# reached, and the goals, not reached yet. Everything it writes stays in build-bench/: the whole
# output (bench-output.txt), the targets as Markdown tables (bench-results/targets.md), the
# sweep's figures and its plot (deletion-time.png). docs/ changes only when a file is copied there
# on purpose. It exits non-zero when a guard fails or any figure could not be taken; an open goal
# fails nothing. Extra arguments go to the benchmark program (Google Benchmark's flags, such as
# --benchmark_filter=REGEX, and --soak-cycles=N); a filter leaves figures out, and so fails the
# run.
#
# The build runs two jobs (QUILLORY_BENCH_JOBS overrides). The first sign-ins run in private mount
# namespaces (unshare --mount), so the run needs the right to mount, as root has.
#
# On a machine of 8 cores or more it runs on the last four (QUILLORY_BENCH_CPUS overrides, as a
# taskset list), away from the first ones, where builds and tests tend to be scheduled first.
# The X server takes the first free display number (QUILLORY_BENCH_DISPLAY=N sets it).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=build-bench # the bench preset's folder
cmake --preset bench
# Two jobs by default: the benchmarks often share the machine with other work.
cmake --build --preset bench --parallel "${QUILLORY_BENCH_JOBS:-2}"

cpus="${QUILLORY_BENCH_CPUS:-}"
if [ -z "$cpus" ] && [ "$(nproc)" -ge 8 ]; then
    cpus="$(($(nproc) - 4))-$(($(nproc) - 1))"
fi
pinned=()
[ -n "$cpus" ] && pinned=(taskset -c "$cpus")

rm -rf "$build/bench-results"
runtime_dir="$(mktemp -d)"
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$runtime_dir"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR="$runtime_dir"
export QT_LOGGING_RULES='qt.qpa.*=false'

display_choice=()
[ -n "${QUILLORY_BENCH_DISPLAY:-}" ] && display_choice=(":$QUILLORY_BENCH_DISPLAY")
"${pinned[@]}" Xvfb "${display_choice[@]}" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp \
    3>"$runtime_dir/display" 2>"$runtime_dir/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$runtime_dir/display" ] && break
    sleep 0.1
done
[ -s "$runtime_dir/display" ] || { echo "Xvfb did not start:"; cat "$runtime_dir/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$runtime_dir/display")"

status=0
{
    echo "Command: bash scripts/bench.sh $*"
    echo "Machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')," \
        "$(awk '/MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo) memory, kernel $(uname -r)"
    echo "Pinned to CPUs: ${cpus:-none}; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
    echo "Commit: $(git rev-parse --short HEAD 2>/dev/null || echo unknown)$(git diff --quiet HEAD 2>/dev/null || echo ' (with local changes)')"
    "${pinned[@]}" "$build/bench/quillory-bench" --out-dir="$build/bench-results" "$@"
} 2>&1 | tee "$build/bench-output.txt" || status=$?

if "$build/bench/quillory-bench-plot" "$build/bench-results/deletion-sweep.csv" \
    "$build/deletion-time.png" 2>/dev/null; then
    echo "Plot written to $build/deletion-time.png (docs/deletion-time.png is its copy of record)"
else
    echo "No plot drawn: the run has no complete deletion sweep"
fi
exit "$status"
