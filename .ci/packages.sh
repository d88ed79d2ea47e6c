#!/usr/bin/env bash
# The artefacts users download (packaging/release-set.sh), built twice from
# this commit in two fresh clones of different path lengths: both sets must
# be byte-identical, file for file, archives included. The first is kept in
# build/packages with its SHA256SUMS, and each package is checked as its
# users use it. Then the Debug DLL's entry point. The windows-x64 build,
# whose tests check the zip under Wine, is only brought up to date when
# the matrix has already built it. Any failure fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
export QUORIN_WERROR="${QUORIN_WERROR:-ON}"

. .ci/scratch-and-wine.sh

start=$SECONDS
packages=build/packages
checks=tests/packages
version="$(head -n 1 VERSION)"
multiarch="$(dpkg-architecture -qDEB_HOST_MULTIARCH)"
floor="$(sed -n 's/^set(QUORIN_GLIBC_FLOOR \([0-9.]*\))$/\1/p' cmake/GlibcFloor.cmake)"

echo "== the release set, twice, from two clones"
"$checks/check_reproducible.sh" . "$scratch/clones" "$packages"
# The builds of the first clone, whose tools print the reports to compare.
release="$scratch/clones/a/build/release"

echo "== SHA256SUMS"
(cd "$packages" && sha256sum --check --quiet SHA256SUMS && cat SHA256SUMS)
python3 -B "$checks/check_sbom.py" "$packages" "$packages/algorithm-quorin-$version.spdx.json"

cmake --preset windows-x64 >/dev/null
cmake --build --preset windows-x64
echo "== checking the Windows zip"
ctest --test-dir build/windows-x64 --output-on-failure -R '^package\.windows_zip$'
echo "== checking the .deb"
cmake -DPACKAGE="$packages/algorithm-quorin_${version}_amd64.deb" -DWORK_DIR="$scratch/deb" \
      -DMULTIARCH="$multiarch" -DQUORIN="$release/deb/tools/quorin/quorin" \
      -P "$checks/check_linux_package.cmake"
echo "== checking the PostgreSQL extension's .deb"
python3 -B sql/postgresql/check_deb.py /usr/lib/postgresql/15/bin/pg_config \
    "$packages/postgresql-15-algorithm-quorin_${version}_amd64.deb"
echo "== checking the tarballs (glibc floor $floor)"
cmake -DPACKAGE="$packages/algorithm-quorin-${version}-linux-x86_64.tar.gz" -DWORK_DIR="$scratch/x86_64" \
      -DQUORIN="$release/default/tools/quorin/quorin" -DGLIBC_FLOOR="$floor" \
      -P "$checks/check_linux_package.cmake"
cmake -DPACKAGE="$packages/algorithm-quorin-${version}-linux-aarch64.tar.gz" -DWORK_DIR="$scratch/aarch64" \
      "-DEMULATOR=qemu-aarch64;-L;/usr/aarch64-linux-gnu" -DQUORIN="$release/arm64/tools/quorin/quorin" \
      -DGLIBC_FLOOR="$floor" -P "$checks/check_linux_package.cmake"
echo "== the x86-64 tarball on the oldest Debian the mirror serves"
"$checks/check_oldest_debian.sh" "$packages/algorithm-quorin-${version}-linux-x86_64.tar.gz" "$scratch/oldest"
echo "== release-set.sh refuses a folder it did not make"
mkdir -p "$scratch/not-a-set" && echo kept >"$scratch/not-a-set/notes.txt"
if packaging/release-set.sh "$scratch/not-a-set" "$scratch/work" 2>/dev/null ||
    [ "$(cat "$scratch/not-a-set/notes.txt")" != kept ]; then
    echo "release-set.sh wrote into a folder it did not make" >&2
    exit 1
fi
echo "== checking the drop-in: copied, by add_subdirectory and by FetchContent"
cmake -DARCHIVE="$packages/algorithm-quorin-$version-drop-in.tar.gz" -DSOURCE_DIR="$PWD" -DWORK_DIR="$scratch/drop-in" -DC_COMPILER=cc -DCXX_COMPILER=c++ -DGENERATOR=Ninja -P tests/binary/check_drop_in.cmake

echo "== the Conan recipe, from the source archive"
tests/packages/check_conan.sh "$packages/algorithm-quorin-$version-source.tar.gz" "$scratch/conan"

echo "== the Debug DLL also runs nothing at load and imports nothing"
cmake --preset windows-x64 -B "$scratch/windows-debug" -DCMAKE_BUILD_TYPE=Debug \
      -DQUORIN_BUILD_TESTS=OFF -DQUORIN_BUILD_EXAMPLES=OFF -DQUORIN_BUILD_TOOLS=OFF >/dev/null
cmake --build "$scratch/windows-debug" --target algorithm-quorin
cmake -DOBJDUMP=x86_64-w64-mingw32-objdump \
      -DLIBRARY="$scratch/windows-debug/bin/libalgorithm-quorin-dastrelk_x64.dll" \
      -P tests/binary/check_dll_entry.cmake

ls -l "$packages"
echo "== packages took $((SECONDS - start)) s"
