#!/usr/bin/env bash
# quorin batch's benchmark, briefly: 200,000 generated rows through cat,
# the hand-written C loop and quorin batch, one run each, then a header of
# 320,000 columns timed against one of 20,000 (about 6 s in all). It
# proves the benchmark builds and runs; the README's table comes from a
# full run (1 million rows, best of 5).
set -euo pipefail
cd "$(dirname "$0")/.."

echo "== quorin batch benchmark"
cmake --preset default >/dev/null
cmake --build --preset default --target quorin quorin_batch_naive_loop
python3 bench/batch_speed.py --tool build/default/tools/quorin/quorin \
    --naive-loop build/default/bench/quorin_batch_naive_loop --rows 200000 --runs 1
