#!/usr/bin/env bash
# The build matrix: every configuration's workflow preset (configure, build,
# test), from a clean build folder, timed; the last nine are the bare-metal
# boards under qemu-system. The same command a developer runs:
#   cmake --workflow --preset NAME
# Any failure fails the run. Warnings are errors unless QUORIN_WERROR says
# otherwise.
#
# Configurations run QUORIN_MATRIX_JOBS at a time (default 2): each has
# single-threaded stretches (configuring, writing the reference vectors, the
# vector test under qemu) that another configuration's build fills. A
# configuration's log is printed whole when it ends.
#   .ci/matrix.sh [PRESET...]     default: all of them
set -euo pipefail
cd "$(dirname "$0")/.."

# Every workflow preset of CMakePresets.json but those another CI step runs,
# which say so in their display name ("(CI: .ci/...)").
mapfile -t presets < <(cmake --list-presets=workflow |
    sed -n '/(CI: /d; s/^  "\([^"]*\)".*/\1/p')
if [ $# -gt 0 ]; then
    presets=("$@")
fi
jobs="${QUORIN_MATRIX_JOBS:-2}"
export QUORIN_WERROR="${QUORIN_WERROR:-ON}"

# Wine gets a prefix of its own for this run, removed at the end.
. .ci/scratch-and-wine.sh

# One configuration: its log, its time and its status in the scratch folder.
run_preset() {
    local preset="$1" start=$SECONDS status=0
    rm -rf "build/$preset"
    cmake --workflow --preset "$preset" >"$scratch/$preset.log" 2>&1 || status=$?
    printf '%-14s %4d s\n' "$preset" $((SECONDS - start)) >"$scratch/$preset.time"
    echo "$status" >"$scratch/$preset.status"
    {
        flock 9
        echo "== matrix: $preset"
        cat "$scratch/$preset.log"
    } 9>"$scratch/print.lock"
}
export -f run_preset
export scratch

start=$SECONDS
printf '%s\n' "${presets[@]}" | xargs -P "$jobs" -I '{}' bash -c 'run_preset "$1"' _ '{}'

echo "== matrix timings ($jobs at a time)"
failed=()
passed=0
for preset in "${presets[@]}"; do
    cat "$scratch/$preset.time"
    if [ "$(cat "$scratch/$preset.status")" != 0 ]; then
        failed+=("$preset")
    fi
    count="$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\)$/\1/p' "$scratch/$preset.log")"
    passed=$((passed + ${count:-0}))
done
echo "whole matrix   $((SECONDS - start)) s"
if [ ${#failed[@]} -gt 0 ]; then
    echo "matrix: failed: ${failed[*]}"
    exit 1
fi
echo "matrix: $passed passed, 0 failed"
