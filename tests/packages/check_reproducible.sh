#!/usr/bin/env bash
# Builds the whole release set (packaging/release-set.sh) twice from one
# commit, in two fresh clones whose folders differ in name and length, the
# second under umask 077 in a path with a space in it, and fails unless
# both sets hold the same files with the same bytes, archives included;
# then keeps the first set in <output folder>. The library with
# debug information (preset gcc-debug), where file names are kept, must
# also come out the same in both.
#
#   tests/packages/check_reproducible.sh <repository> <work folder> <output folder> [<commit>]
set -euo pipefail
repository=$(realpath "$1")
work=$(realpath -m "$2")
output=$(realpath -m "$3")
commit=$(git -C "$repository" rev-parse "${4:-HEAD}")

rm -rf "$work"
# Different lengths, so that a kept path would also shift the bytes after it;
# the second checkout's files are private (umask 077), so that a mode taken
# from the checkout would show.
clones=("$work/a" "$work/second clone/of-the-same-commit")
masks=(022 077)
for i in 0 1; do
    clone=${clones[$i]}
    (
        umask "${masks[$i]}"
        git clone --quiet --no-checkout "$repository" "$clone"
        git -C "$clone" checkout --quiet --detach "$commit"
        echo "== release set of ${commit:0:12} in $clone, umask ${masks[$i]}"
        "$clone/packaging/release-set.sh" "$clone/release-set"
    )
done

first=${clones[0]}/release-set
second=${clones[1]}/release-set
if ! diff <(cd "$first" && find . -type f | LC_ALL=C sort) <(cd "$second" && find . -type f | LC_ALL=C sort); then
    echo "check_reproducible: the two release sets hold different files (kept in $work)" >&2
    exit 1
fi
different=()
while IFS= read -r file; do
    cmp --silent "$first/$file" "$second/$file" || different+=("$file")
done < <(cd "$first" && find . -type f -printf '%P\n' | LC_ALL=C sort)
if [ "${#different[@]}" -gt 0 ]; then
    echo "check_reproducible: these files differ between the two clones (kept in $work):" >&2
    printf '  %s\n' "${different[@]}" >&2
    exit 1
fi
echo "== both clones built the same $(find "$first" -type f | wc -l) files, byte for byte"

libraries=()
for clone in "${clones[@]}"; do
    (cd "$clone" && cmake --preset gcc-debug -DQUORIN_BUILD_TESTS=OFF -DQUORIN_BUILD_EXAMPLES=OFF \
        -DQUORIN_BUILD_TOOLS=OFF -DQUORIN_BUILD_BENCHMARKS=OFF -DQUORIN_BUILD_PYTHON=OFF >/dev/null &&
        cmake --build build/gcc-debug --target algorithm-quorin >/dev/null)
    libraries+=("$clone/build/gcc-debug/libalgorithm-quorin-dastrelk_x64.so")
done
if ! cmp --silent "${libraries[@]}"; then
    echo "check_reproducible: the Debug library differs between the two clones (kept in $work)" >&2
    exit 1
fi
echo "== and the same Debug library, debug information included"
rm -rf "$output"
mkdir -p "$(dirname "$output")"
mv "$first" "$output"
# The first clone's builds stay for the checks of the set: their quorin
# prints the report an unpacked package must print.
rm -rf "$work/second clone"
