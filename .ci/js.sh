#!/usr/bin/env bash
# The WebAssembly configuration from a clean build folder: the module, the
# npm package and the web page, then their tests (node --test against the
# native tool and reference vectors, and the page in headless chromium,
# which CI requires), then the JavaScript benchmark, briefly, beside the
# native one. About a
# minute, most of it the native tool and the npm ci of puppeteer-core and
# axe-core (the page's test) and of TypeScript and esbuild (the package's).
set -euo pipefail
cd "$(dirname "$0")/.."

export QUORIN_WERROR="${QUORIN_WERROR:-ON}"
start=$SECONDS
rm -rf build/wasm
cmake --preset wasm -DQUORIN_REQUIRE_BROWSER_TEST=ON
cmake --build --preset wasm
ctest --preset wasm
# Beside the native chain where bench.sh has built it. The timings are
# shown, not judged: the bits are (the benchmark fails if any differ).
native=()
if [[ -x build/default/bench/quorin_bench ]]; then
    native=(--native build/default/bench/quorin_bench)
fi
node js/bench/chain.mjs build/wasm/js/installed/package "${native[@]}"
echo "js: $((SECONDS - start)) s"
