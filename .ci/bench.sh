#!/usr/bin/env bash
# Builds the benchmarks in the default build tree and runs each of them for
# a moment: this proves they build and run, the timings are not kept.
set -euo pipefail
cd "$(dirname "$0")/.."

echo "== benchmarks build and run"
cmake --preset default >/dev/null
cmake --build --preset default --target bench
build/default/bench/quorin_bench --benchmark_min_time=0.01

# report_frame() and read_history() against quorin batch on the same rows,
# briefly (the Python package is built where this machine's Python has
# numpy and pandas).
if [ -d build/default/python/algorithm_quorin ]; then
    echo "== report_frame against quorin batch"
    cmake --build --preset default --target quorin algorithm_quorin_python
    PYTHONPATH=build/default/python /usr/bin/python3 bench/python_history.py \
        --tool build/default/tools/quorin/quorin --rows 20000 --runs 1
    echo "== report() against the thirteen scalar ufunc calls"
    PYTHONPATH=build/default/python QUORIN_EXPORTS_JSON=build/default/generated/exports.json \
        /usr/bin/python3 bench/python_report.py --calls 2000 --repeat 1
fi
