#!/usr/bin/env bash
# The build matrix: every configuration's workflow preset (configure, build,
# test), from a clean build folder, timed. The same command a developer runs:
#   cmake --workflow --preset NAME
# Any failure fails the run. Warnings are errors unless QUORIN_WERROR says
# otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

presets=(gcc-debug gcc-release gcc-native clang-debug clang-release clang-native arm64 windows-x64)
export QUORIN_WERROR="${QUORIN_WERROR:-ON}"

# Wine gets a prefix of its own for this run, removed at the end.
. .ci/scratch-and-wine.sh

timings=()
passed=0
for preset in "${presets[@]}"; do
    echo "== matrix: $preset"
    rm -rf "build/$preset"
    start=$SECONDS
    cmake --workflow --preset "$preset" 2>&1 | tee "$scratch/$preset.log"
    timings+=("$(printf '%-14s %4d s' "$preset" $((SECONDS - start)))")
    count="$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\)$/\1/p' "$scratch/$preset.log")"
    passed=$((passed + ${count:-0}))
done

echo "== matrix timings"
printf '%s\n' "${timings[@]}"
echo "matrix: $passed passed, 0 failed"
