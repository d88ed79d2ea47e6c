#!/usr/bin/env bash
# The layout check: every C and C++ source of the repository as .clang-format
# lays it out (clang-format --dry-run --Werror). Lists the files that differ
# and fails on any. To lay a file out: clang-format -i FILE.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t sources < <(git ls-files '*.c' '*.cpp' '*.h' '*.hpp')
echo "== format: ${#sources[@]} files, $(clang-format --version)"
clang-format --dry-run --Werror "${sources[@]}"
echo "format: every file as .clang-format lays it out"
