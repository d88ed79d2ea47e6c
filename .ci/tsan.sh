#!/usr/bin/env bash
# The threads test under ThreadSanitizer: many threads calling every figure
# at once, where a shared write (a cache, a lazily built table, a static
# guard) would be reported as a race. Builds only that test; about 10 s.
set -euo pipefail
cd "$(dirname "$0")/.."

echo "== ThreadSanitizer: the threads test"
start=$SECONDS
rm -rf build/tsan
cmake --workflow --preset tsan
echo "== ThreadSanitizer took $((SECONDS - start)) s"

# quorin batch's jobs under ThreadSanitizer: the workers, the blocks they
# share with the reading thread and the output in order. A race ends the
# run (halt_on_error); the rows must be those of one job.
echo "== ThreadSanitizer: quorin batch --jobs 4"
start=$SECONDS
rm -rf build/tsan-batch
cmake -S . -B build/tsan-batch -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS=-fsanitize=thread -DCMAKE_CXX_FLAGS=-fsanitize=thread \
    -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread \
    -DQUORIN_BUILD_TESTS=OFF -DQUORIN_BUILD_PYTHON=OFF -DQUORIN_BUILD_BENCHMARKS=OFF \
    -DQUORIN_BUILD_EXAMPLES=OFF -DQUORIN_BUILD_SQL=OFF -DQUORIN_INSTALL=OFF >/dev/null
cmake --build build/tsan-batch --target quorin
history=build/tsan-batch/history.csv
python3 - "$history" <<'PY'
import sys
sys.path.insert(0, "tests/tool")
import measurement_file
with open(sys.argv[1], "w") as f:
    measurement_file.write(100000, f)
    # a rejected row, and one read over two lines (a warning)
    f.write('2024-01-01,p1,male,30,175,x,500,\n2024-01-02,p1,male,30,175,70,500,"a\nnote"\n')
PY
tool=build/tsan-batch/tools/quorin/quorin
TSAN_OPTIONS=halt_on_error=1 "$tool" batch --quiet --jobs 4 "$history" >build/tsan-batch/four.csv \
    2>build/tsan-batch/four.err || [ $? -eq 1 ]
TSAN_OPTIONS=halt_on_error=1 "$tool" batch --quiet --jobs 1 "$history" >build/tsan-batch/one.csv \
    2>build/tsan-batch/one.err || [ $? -eq 1 ]
cmp build/tsan-batch/one.csv build/tsan-batch/four.csv
cmp build/tsan-batch/one.err build/tsan-batch/four.err
echo "== ThreadSanitizer on batch took $((SECONDS - start)) s"
