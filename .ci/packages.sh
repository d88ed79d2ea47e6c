#!/usr/bin/env bash
# The artefacts users download, into build/packages with a SHA256SUMS file
# beside them, each checked as its users use it:
#   algorithm-quorin-<version>-windows-x64.zip     cpack, windows-x64 preset
#   algorithm-quorin-<version>-linux-x86_64.tar.gz cpack, default preset
#   algorithm-quorin-<version>-linux-aarch64.tar.gz cpack, arm64 preset
#   algorithm-quorin_<version>_amd64.deb           workflow preset deb
# then builds the library twice from this commit in two clean folders and
# requires identical bytes, and checks the Debug DLL's entry point. The default, arm64 and windows-x64 builds are
# only brought up to date when the README test command and the matrix have
# already built them. Any failure fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
export QUORIN_WERROR="${QUORIN_WERROR:-ON}"
# Whatever reads a build time takes the commit's instead.
SOURCE_DATE_EPOCH="$(git log -1 --format=%ct)"
export SOURCE_DATE_EPOCH

. .ci/scratch-and-wine.sh

start=$SECONDS
packages=build/packages
rm -rf "$packages"
checks=tests/packages

for preset in default arm64 windows-x64; do
    echo "== packages: $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    cpack --preset "$preset"
done
echo "== packages: deb"
rm -rf build/deb
cmake --workflow --preset deb

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/deb/CMakeCache.txt)"
multiarch="$(dpkg-architecture -qDEB_HOST_MULTIARCH)"

echo "== checking the Windows zip"
ctest --test-dir build/windows-x64 --output-on-failure -R '^package\.windows_zip$'
echo "== checking the .deb"
cmake -DPACKAGE="$packages/algorithm-quorin_${version}_amd64.deb" -DWORK_DIR="$scratch/deb" \
      -DMULTIARCH="$multiarch" -DQUORIN=build/deb/tools/quorin/quorin \
      -P "$checks/check_linux_package.cmake"
echo "== checking the tarballs"
cmake -DPACKAGE="$packages/algorithm-quorin-${version}-linux-x86_64.tar.gz" -DWORK_DIR="$scratch/x86_64" \
      -DQUORIN=build/default/tools/quorin/quorin -P "$checks/check_linux_package.cmake"
cmake -DPACKAGE="$packages/algorithm-quorin-${version}-linux-aarch64.tar.gz" -DWORK_DIR="$scratch/aarch64" \
      "-DEMULATOR=qemu-aarch64;-L;/usr/aarch64-linux-gnu" -DQUORIN=build/arm64/tools/quorin/quorin \
      -P "$checks/check_linux_package.cmake"

echo "== SHA256SUMS"
(
    cd "$packages"
    rm -rf _CPack_Packages
    sha256sum -- *.zip *.tar.gz *.deb > SHA256SUMS
    sha256sum --check --quiet SHA256SUMS
    cat SHA256SUMS
)

echo "== two clean builds of this commit give the same library bytes"
cmake -DSOURCE_DIR="$PWD" -DWORK_DIR="$scratch/reproducible" \
      "-DPRESETS=default;gcc-debug;arm64;windows-x64" -P "$checks/check_reproducible.cmake"

echo "== the Debug DLL also runs nothing at load and imports nothing"
cmake --preset windows-x64 -B "$scratch/windows-debug" -DCMAKE_BUILD_TYPE=Debug \
      -DQUORIN_BUILD_TESTS=OFF -DQUORIN_BUILD_EXAMPLES=OFF -DQUORIN_BUILD_TOOLS=OFF >/dev/null
cmake --build "$scratch/windows-debug" --target algorithm-quorin
cmake -DOBJDUMP=x86_64-w64-mingw32-objdump \
      -DLIBRARY="$scratch/windows-debug/bin/libalgorithm-quorin-dastrelk_x64.dll" \
      -P tests/binary/check_dll_entry.cmake

ls -l "$packages"
echo "== packages took $((SECONDS - start)) s"
