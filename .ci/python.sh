#!/usr/bin/env bash
# The Python package as users install it, always from outside the
# repository, each time with an import, the shipped files, __version__ and
# the reference vectors and report tests through the installed ufuncs:
#  - the sdist (python/setup.py sdist) into a virtual environment that sees
#    Debian's numpy 1.24 and pandas, offline (--no-build-isolation);
#  - a wheel built from that sdist with build isolation (pip's default:
#    setuptools and numpy 2 from PyPI, at .ci/python-pins.txt's versions),
#    in a clean environment with numpy 2 and pandas 2 from PyPI, and the
#    same wheel on Debian's numpy 1.24;
#  - the sdist itself with build isolation, on numpy 2;
#  - the stub, checked by mypy (typing_check.py);
#  - algorithm_quorin.duckdb and .parquet with duckdb and pyarrow from PyPI,
#    in a virtual environment that sees Debian's numpy, pandas and Dask;
#  - pip install -e ./python, and a rebuild after any input of the
#    extension changes (and none without).
# The package built by CMake and its whole pytest suite (the Dask cluster
# included) have already run with the default preset.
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
cleanup() {
    rm -rf "$work" "$root/python/build" "$root/python/algorithm_quorin.egg-info"
    rm -f "$root"/python/algorithm_quorin/{__init__.pyi,_ufuncs*.so,_report_core*.so}
}
trap cleanup EXIT
export PIP_DISABLE_PIP_VERSION_CHECK=1
# pip of the PyPI environment: every version from PyPI, the isolated
# builds' included, is the pinned one.
pypi_pip() { PIP_CONSTRAINT="$root/.ci/python-pins.txt" "$work/pypi/bin/pip" "$@"; }

echo "== python: sdist"
(cd python && /usr/bin/python3 setup.py -q sdist -d "$work/dist" >/dev/null)
rm -rf python/build python/algorithm_quorin.egg-info
sdist=$work/dist/algorithm-quorin-$version.tar.gz

# <venv>: the installed package, used from outside the repository.
check_installed() {
    local python=$1/bin/python
    (cd "$work" && "$python" -c '
import os, sys, numpy, algorithm_quorin as aq
assert aq.__file__.startswith(sys.prefix), aq.__file__
shipped = os.listdir(os.path.dirname(aq.__file__))
assert {"__init__.pyi", "py.typed"} <= set(shipped), shipped
assert aq.report("male", 30, 175, 70, 500)["bmr_kcal"] == 1555
assert aq.__version__ == sys.argv[1], aq.__version__
print("  numpy", numpy.__version__, "getBFR(1, 22.8, 500, 30) =", aq.getBFR(1, 22.8, 500, 30))' "$version")
    cmake -DOBJDUMP=objdump -DLIBRARY="$(echo "$1"/lib/python3*/site-packages/algorithm_quorin/_ufuncs*.so)" \
        -P "$root/tests/binary/check_no_fma.cmake" >/dev/null
    (cd "$work" && QUORIN_REFERENCE_VECTORS=$build/tests/reference-vectors.txt \
        QUORIN_EXPORTS_JSON=$build/generated/exports.json QUORIN_TOOL=$build/tools/quorin/quorin \
        "$python" -B -m pytest -q -p no:cacheprovider --rootdir "$work" \
        "$root/python/tests/test_ufuncs.py" "$root/python/tests/test_report.py" \
        "$root/python/tests/test_report_cases.py" "$root/python/tests/test_history.py" \
        "$root/python/tests/test_frame.py")
}

echo "== python: the sdist on Debian's numpy, offline"
/usr/bin/python3 -m venv --system-site-packages "$work/debian"
"$work/debian/bin/pip" install --quiet --no-index --no-build-isolation "$sdist"
check_installed "$work/debian"

echo "== python: a wheel from the sdist, isolated build, on numpy 2 and pandas 2 from PyPI"
/usr/bin/python3 -m venv "$work/pypi"
pypi_pip install --quiet numpy pandas pytest mypy
pypi_pip wheel --quiet --no-deps -w "$work/wheel" "$sdist"
wheel=$(echo "$work"/wheel/*.whl)
pypi_pip install --quiet --no-deps "$wheel"
check_installed "$work/pypi"
echo "== python: the stub, by mypy"
(cd "$work" && "$work/pypi/bin/mypy" --strict --warn-unused-ignores --no-incremental \
    "$root/python/tests/typing_check.py")

echo "== python: the same wheel on Debian's numpy 1.24"
"$work/debian/bin/pip" install --quiet --no-index --no-deps --force-reinstall "$wheel"
check_installed "$work/debian"

echo "== python: the sdist, isolated build, on numpy 2"
pypi_pip install --quiet --no-deps --force-reinstall "$sdist"
check_installed "$work/pypi"

echo "== python: DuckDB and Parquet (duckdb, pyarrow from PyPI, pyproject's pins) on Debian's numpy and Dask"
/usr/bin/python3 -m venv --system-site-packages "$work/arrow"
"$work/arrow/bin/pip" install --quiet duckdb==1.1.3 pyarrow==19.0.1
(cd "$work" && PYTHONPATH=$build/python QUORIN_REFERENCE_VECTORS=$build/tests/reference-vectors.txt \
    QUORIN_EXPORTS_JSON=$build/generated/exports.json \
    "$work/arrow/bin/python" -B -m pytest -q -p no:cacheprovider --rootdir "$work" \
    "$root/python/tests/test_duckdb.py" "$root/python/tests/test_parquet.py")

echo "== python: pip install -e ./python"
"$work/debian/bin/pip" uninstall --quiet --yes algorithm-quorin
"$work/debian/bin/pip" install --quiet --no-index --no-build-isolation -e "$root/python"
(cd "$work" && "$work/debian/bin/python" -c '
import os, sys, algorithm_quorin as aq
here = os.path.dirname(aq.__file__)
assert here == os.path.join(sys.argv[1], "python", "algorithm_quorin"), here
assert "__init__.pyi" in os.listdir(here)
assert aq.report("male", 30, 175, 70.0, 500)
print("  editable:", here)' "$root")

echo "== python: the extension is rebuilt when what it is made from changes"
mkdir "$work/unpacked"
tar -xzf "$sdist" -C "$work/unpacked"
unpacked=$work/unpacked/algorithm-quorin-$version
built() { (cd "$unpacked" && /usr/bin/python3 setup.py -q build_ext >/dev/null 2>&1) &&
          stat -c %y "$unpacked"/build/lib*/algorithm_quorin/_ufuncs*.so; }
first=$(built)
[ "$(built)" = "$first" ] || { echo "python.sh: rebuilt with nothing changed" >&2; exit 1; }
for input in library/include/algorithm-quorin.h library/src/exports.list \
             library/cmake/floating-point-flags.txt library/src/conventions.hpp; do
    sleep 1
    touch "$unpacked/$input"
    now=$(built)
    [ "$now" != "$first" ] || { echo "python.sh: $input changed, nothing rebuilt" >&2; exit 1; }
    first=$now
done
echo "  rebuilt after each of the header, the export list, the flags, the conventions"
echo "== python took $((SECONDS - start)) s"
