#!/usr/bin/env bash
# The Python package as a user installs it, offline: pip install
# --no-build-isolation into a fresh virtual environment that sees Debian's
# numpy, pandas and dask (--system-site-packages), then an import and the
# reference vectors through the installed ufuncs. The package built by
# CMake and its whole pytest suite (the Dask cluster included) have already
# run with the default preset; this checks that they were not left out.
# About 15 seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/default

if ! ctest --test-dir "$build" -N -R '^python\.' | grep -q 'Total Tests: [1-9]'; then
    echo "python.sh: the default build has no Python tests (is python3-numpy installed?)" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 -m venv --system-site-packages "$work/venv"
"$work/venv/bin/pip" install --quiet --no-index --no-build-isolation "$root/python"

# From outside the repository, so that the installed package is the one imported.
cd "$work"
"$work/venv/bin/python" -c '
import os, sys, algorithm_quorin as aq
assert aq.__file__.startswith(sys.prefix), aq.__file__
shipped = os.listdir(os.path.dirname(aq.__file__))
assert {"__init__.pyi", "py.typed"} <= set(shipped), shipped
assert aq.report("male", 30, 175, 70, 500)["bmr_kcal"] == 1555
print("installed:", aq.__file__, "getBFR(1, 22.8, 500, 30) =", aq.getBFR(1, 22.8, 500, 30))'
# pip's build got the library's floating-point flags: no fused multiply-add.
cmake -DOBJDUMP=objdump -DLIBRARY="$(echo "$work"/venv/lib/python3*/site-packages/algorithm_quorin/_ufuncs*.so)" \
    -P "$root/tests/check_no_fma.cmake"
QUORIN_REFERENCE_VECTORS=$build/tests/reference-vectors.txt \
    "$work/venv/bin/python" -B -m pytest -q -p no:cacheprovider --rootdir "$work" \
    "$root/python/tests/test_ufuncs.py" -k reference_vectors
