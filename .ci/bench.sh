#!/usr/bin/env bash
# Builds the benchmarks in the default build tree and runs each of them for
# a moment: this proves they build and run, the timings are not kept.
set -euo pipefail
cd "$(dirname "$0")/.."

echo "== benchmarks build and run"
cmake --preset default >/dev/null
cmake --build --preset default --target bench
build/default/bench/quorin_bench --benchmark_min_time=0.01
