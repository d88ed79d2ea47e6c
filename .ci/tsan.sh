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
