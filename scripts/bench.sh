#!/usr/bin/env bash
# Builds the benchmarks in Release in build-bench/, runs them all headless, prints every figure and
# each target against what was measured, and draws docs/deletion-time.png. The whole output is
# also kept in build-bench/bench-output.txt. Extra arguments go to the benchmark program (Google
# Benchmark's flags, such as --benchmark_filter=REGEX, and --soak-cycles=N).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=build-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLORY_BUILD_BENCH=ON \
    -DQUILLORY_BUILD_TESTS=ON -DQUILLORY_BUILD_DEMO_SERVICE=OFF
cmake --build "$build" --target quillory_benchmarks

export QT_QPA_PLATFORM=offscreen
export QT_LOGGING_RULES='qt.qpa.*=false'
runtime_dir="$(mktemp -d)"
trap 'rm -rf "$runtime_dir"' EXIT
export XDG_RUNTIME_DIR="$runtime_dir"

{
    echo "Machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')," \
        "$(awk '/MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo) memory"
    echo "Commit: $(git rev-parse --short HEAD 2>/dev/null || echo unknown)$(git diff --quiet 2>/dev/null || echo ' (with local changes)')"
    "$build/bench/quillory-bench" --out-dir="$build/bench-results" "$@"
} 2>&1 | tee "$build/bench-output.txt"

if [ -s "$build/bench-results/deletion-sweep.csv" ]; then
    "$build/bench/quillory-bench-plot" "$build/bench-results/deletion-sweep.csv" docs/deletion-time.png
    echo "Plot written to docs/deletion-time.png"
fi
