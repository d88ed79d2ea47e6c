#!/usr/bin/env bash
# `conan create` of the recipe in the release's source archive, as a Conan
# user would build it, offline: Conan 2 from PyPI (.ci/conan-pins.txt) in a
# fresh virtual environment, a fresh Conan home with the detected profile,
# no remote. test_package/ links a C host through the package's CMake
# config and checks two figures by bit pattern.
#   tests/packages/check_conan.sh <source archive> <work folder>
set -euo pipefail
archive=$(realpath "$1")
work=$(realpath -m "$2")
pins="$(cd "$(dirname "$0")/../.." && pwd)/.ci/conan-pins.txt"
start=$SECONDS

rm -rf "$work"
mkdir -p "$work/source"
trap 'rm -rf "$work"' EXIT
tar -C "$work/source" --strip-components=1 -xzf "$archive"
/usr/bin/python3 -m venv "$work/venv"
PIP_DISABLE_PIP_VERSION_CHECK=1 "$work/venv/bin/pip" install --quiet --requirement "$pins"
export CONAN_HOME="$work/home"
"$work/venv/bin/conan" profile detect >/dev/null 2>&1
(cd "$work/source" && "$work/venv/bin/conan" create . --no-remote --build=missing \
    -c tools.cmake.cmaketoolchain:generator=Ninja >"$work/create.log" 2>&1) || {
    cat "$work/create.log" >&2
    exit 1
}
grep -F "algorithm-quorin: BMI" "$work/create.log"
echo "== conan create from the source archive: $((SECONDS - start)) s"
