#!/usr/bin/env bash
# The WebAssembly configuration from a clean build folder: the module, the
# npm package and the web page, then their tests (node --test against the
# native tool and reference vectors, and the page in headless chromium,
# which CI requires), then the JavaScript benchmark, briefly. About a
# minute, most of it the native tool and the npm ci of puppeteer-core and
# axe-core.
set -euo pipefail
cd "$(dirname "$0")/.."

export QUORIN_WERROR="${QUORIN_WERROR:-ON}"
start=$SECONDS
rm -rf build/wasm
cmake --preset wasm -DQUORIN_REQUIRE_BROWSER_TEST=ON
cmake --build --preset wasm
ctest --preset wasm
node js/bench/chain.mjs build/wasm/js/installed/package
echo "js: $((SECONDS - start)) s"
