#!/usr/bin/env bash
# The Python package as users install it, always from outside the
# repository, each time with an import, the shipped files, __version__, no
# fused multiply-add in either module, and the reference vectors and report
# cases through the installed package:
#  - each wheel of the release set (build/packages, which .ci/packages.sh
#    builds; made here by packaging/python-dists.sh when it is not there)
#    into a virtual environment of its CPython with numpy 2 and pytest;
#  - on CPython 3.11 also pandas 2: the report, history and frame tests, the
#    stub checked by mypy, and twine check --strict of the sdist and wheels;
#  - the CPython 3.9 and 3.10 wheels on numpy 1.22.4, the oldest numpy they
#    name (numpy 1.22 has no wheel for a newer Python);
#  - the CPython 3.11 wheel on Debian's numpy 1.24 and pandas 1.5;
#  - pip install . at the repository's top (build isolation, from PyPI at
#    .ci/python-pins.txt's versions);
#  - algorithm_quorin.duckdb and .parquet with duckdb and pyarrow from PyPI,
#    in a virtual environment that sees Debian's numpy, pandas and Dask.
# The package built by CMake and its whole pytest suite (the Dask cluster
# and the docs' examples included) have already run with the default preset.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/default
version=$(head -n 1 VERSION)
start=$SECONDS

if ! ctest --test-dir "$build" -N -R '^python\.' | grep -q 'Total Tests: [1-9]'; then
    echo "python.sh: the default build has no Python tests (is python3-numpy installed?)" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PIP_DISABLE_PIP_VERSION_CHECK=1 PIP_CONSTRAINT="$root/.ci/python-pins.txt"

dists=$root/build/packages
if ! ls "$dists"/algorithm_quorin-"$version"-cp3*.whl >/dev/null 2>&1; then
    echo "== python: no release set in build/packages; the sdist and wheels made here"
    dists=$work/dists
    SOURCE_DATE_EPOCH="$(git log -1 --format=%ct)" packaging/python-dists.sh "$dists" "$work/build"
fi
sdist=$dists/algorithm_quorin-$version.tar.gz

# <venv> <pytest files...>: the installed package, used from outside the
# repository.
check_installed() {
    local venv=$1
    shift
    (cd "$work" && "$venv/bin/python" -c '
import os, sys, numpy, algorithm_quorin as aq
assert aq.__file__.startswith(sys.prefix), aq.__file__
shipped = os.listdir(os.path.dirname(aq.__file__))
assert {"__init__.pyi", "_report_core.pyi", "py.typed"} <= set(shipped), shipped
assert aq.report("male", 30, 175, 70, 500)["bmr_kcal"] == 1555
assert aq.__version__ == sys.argv[1], aq.__version__
print(f"  Python {sys.version.split()[0]}, numpy {numpy.__version__}:",
      "getBFR(1, 22.8, 500, 30) =", aq.getBFR(1, 22.8, 500, 30))' "$version")
    for module in "$venv"/lib/python3*/site-packages/algorithm_quorin/_*.so; do
        cmake -DOBJDUMP=objdump -DLIBRARY="$module" -P "$root/tests/binary/check_no_fma.cmake" >/dev/null
    done
    (cd "$work" && QUORIN_REFERENCE_VECTORS=$build/tests/reference-vectors.txt \
        QUORIN_EXPORTS_JSON=$build/generated/exports.json QUORIN_TOOL=$build/tools/quorin/quorin \
        "$venv/bin/python" -B -m pytest -q -p no:cacheprovider --rootdir "$work" \
        "$root/python/tests/test_ufuncs.py" "$root/python/tests/test_report_cases.py" "$@")
}

# <wheel>: the wheel in a virtual environment of its CPython.
check_wheel() {
    local wheel=$1 tag minor
    tag=$(basename "$wheel" | cut -d- -f3)
    minor=3.${tag#cp3}
    echo "== python: the $tag wheel"
    "$(packaging/cpython.sh "$minor")" -m venv "$work/$tag"
    if [ "$minor" = 3.11 ]; then
        "$work/$tag/bin/pip" install --quiet numpy pandas pytest mypy twine
        "$work/$tag/bin/pip" install --quiet --no-deps "$wheel"
        check_installed "$work/$tag" "$root/python/tests/test_report.py" \
            "$root/python/tests/test_history.py" "$root/python/tests/test_frame.py"
        echo "== python: the stub, by mypy"
        (cd "$work" && "$work/$tag/bin/mypy" --strict --warn-unused-ignores --no-incremental \
            "$root/python/tests/typing_check.py")
        echo "== python: twine check --strict"
        "$work/$tag/bin/twine" check --strict "$sdist" "$dists"/algorithm_quorin-"$version"-cp3*.whl
    else
        "$work/$tag/bin/pip" install --quiet numpy pytest
        "$work/$tag/bin/pip" install --quiet --no-deps "$wheel"
        check_installed "$work/$tag"
    fi
    if [ "$minor" = 3.9 ] || [ "$minor" = 3.10 ]; then
        echo "== python: the $tag wheel on numpy 1.22.4"
        PIP_CONSTRAINT= "$work/$tag/bin/pip" install --quiet numpy==1.22.4
        check_installed "$work/$tag"
    fi
}

# The wheels side by side (most of it is pip's), each one's output shown
# whole when all are done.
pids=()
wheels=("$dists"/algorithm_quorin-"$version"-cp3*.whl)
for n in "${!wheels[@]}"; do
    check_wheel "${wheels[$n]}" >"$work/wheel-$n.log" 2>&1 &
    pids+=($!)
done
failed=0
for n in "${!wheels[@]}"; do
    wait "${pids[$n]}" || failed=1
    cat "$work/wheel-$n.log"
done
[ "$failed" = 0 ] || { echo "python.sh: a wheel failed its checks" >&2; exit 1; }

echo "== python: the cp311 wheel on Debian's numpy 1.24 and pandas 1.5"
/usr/bin/python3 -m venv --system-site-packages "$work/debian"
"$work/debian/bin/pip" install --quiet --no-index --no-deps "$dists"/algorithm_quorin-"$version"-cp311-*.whl
check_installed "$work/debian" "$root/python/tests/test_report.py" \
    "$root/python/tests/test_history.py" "$root/python/tests/test_frame.py"

echo "== python: pip install . at the top of the repository (build isolation)"
/usr/bin/python3 -m venv "$work/checkout"
(cd "$work" && "$work/checkout/bin/pip" install --quiet "$root" pytest)
check_installed "$work/checkout"

echo "== python: DuckDB and Parquet (duckdb, pyarrow from PyPI, pyproject's pins) on Debian's numpy and Dask"
/usr/bin/python3 -m venv --system-site-packages "$work/arrow"
PIP_CONSTRAINT= "$work/arrow/bin/pip" install --quiet duckdb==1.1.3 pyarrow==19.0.1
(cd "$work" && PYTHONPATH=$build/python QUORIN_REFERENCE_VECTORS=$build/tests/reference-vectors.txt \
    QUORIN_EXPORTS_JSON=$build/generated/exports.json \
    "$work/arrow/bin/python" -B -m pytest -q -p no:cacheprovider --rootdir "$work" \
    "$root/python/tests/test_duckdb.py" "$root/python/tests/test_parquet.py" \
    "$root/python/tests/test_pages.py")
echo "== python took $((SECONDS - start)) s"
