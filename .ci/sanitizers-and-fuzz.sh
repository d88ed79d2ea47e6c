#!/usr/bin/env bash
# Every test under AddressSanitizer and UndefinedBehaviorSanitizer, then the
# fuzz targets for a minute between them, each from a copy of its seed
# corpus: the figures for two thirds of it, the history reader for the
# rest. A sanitizer report, a failing test, a crash or a broken property
# fails the run.
#
#   .ci/sanitizers-and-fuzz.sh [seconds of the figures' fuzzing, default 40]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-40}"

echo "== sanitizers: every test under ASan and UBSan"
start=$SECONDS
rm -rf build/asan-ubsan
cmake --workflow --preset asan-ubsan
echo "== sanitizers took $((SECONDS - start)) s"

echo "== fuzzing for $((seconds + seconds / 2)) s"
start=$SECONDS
rm -rf build/fuzz
cmake --workflow --preset fuzz
corpus="$(mktemp -d)"
trap 'rm -rf "$corpus"' EXIT
cp fuzz/corpus/* "$corpus/"
# An input that breaks a property is kept as build/fuzz/crash-<sha1>.
build/fuzz/fuzz/figures_fuzzer -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix=build/fuzz/ "$corpus"
# The history reader for half as long, from its own seeds.
history_corpus="$(mktemp -d)"
trap 'rm -rf "$corpus" "$history_corpus"' EXIT
cp fuzz/history-corpus/* "$history_corpus/"
build/fuzz/fuzz/history_fuzzer -max_total_time="$((seconds / 2))" -print_final_stats=1 \
    -max_len=4096 -artifact_prefix=build/fuzz/ "$history_corpus"
echo "== fuzzing took $((SECONDS - start)) s"
