#!/usr/bin/env bash
# The release set, built from this checkout's commit into one folder:
#   algorithm-quorin-<version>-windows-x64.zip      cpack, windows-x64 preset
#   algorithm-quorin-<version>-linux-x86_64.tar.gz  cpack, default preset
#   algorithm-quorin-<version>-linux-aarch64.tar.gz cpack, arm64 preset
#   algorithm-quorin_<version>_amd64.deb            cpack, deb preset
#   postgresql-15-algorithm-quorin_<version>_amd64.deb  the PostgreSQL extension, deb preset
#   algorithm-quorin-<version>.tgz                  npm pack, wasm preset
#   algorithm_quorin-<version>.tar.gz               Python sdist
#   algorithm_quorin-<version>-cp3*-*.whl           Python wheels, CPython 3.9 to 3.13, built
#                                                   from that sdist (packaging/python-dists.sh)
#   algorithm-quorin-<version>.jar                  Maven, java preset: Java with its natives
#   algorithm-quorin-<version>.pom                  the jar's pom, its version written in
#   algorithm-quorin-<version>.aar                  the Android archive, java preset
#   algorithm-quorin-<version>-drop-in.tar.gz       the formulas and the self-check as
#                                                   source (drop-in/assemble.cmake)
#   algorithm-quorin-<version>-source.tar.gz        git archive of the commit
#   algorithm-quorin-<version>.spdx.json            SPDX 2.3 bill of materials of the files
#                                                   above (packaging/sbom.py)
#   SHA256SUMS                                      sha256sum of every file above
#
#   packaging/release-set.sh <output folder> [<work folder>]
#
# Every build is a fresh configuration under the work folder (default
# build/release) with tests, examples and benchmarks off. The same commit
# gives the same bytes in any folder, any path (spaces too) and under any
# umask: times are the commit's (SOURCE_DATE_EPOCH), zip's local time is
# UTC, no build path is kept, archived modes are set, not taken from the
# checkout. The output and work folders are emptied only when this script
# made them (a release set: its files are those SHA256SUMS lists; a work
# folder: the default one, or one holding .release-set-work); any other
# folder that is not empty is refused.
# The Python wheels are built with the backend and numpy from PyPI, at the
# versions of .ci/python-pins.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "$1")
work=$(realpath -m "${2:-build/release}")
work_named=${2:-}
jobs="${QUORIN_JOBS:-$(nproc)}"
[ "$jobs" -gt 8 ] && jobs=8

SOURCE_DATE_EPOCH="$(git log -1 --format=%ct)"
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C.UTF-8
umask 022
version="$(head -n 1 VERSION)"
only=(-DQUORIN_BUILD_TESTS=OFF -DQUORIN_BUILD_EXAMPLES=OFF -DQUORIN_BUILD_BENCHMARKS=OFF
      -DQUORIN_BUILD_PYTHON=OFF)
# A folder this script may empty: missing, empty, or made by it before.
ours() {
    local folder=$1 kind=$2
    [ ! -e "$folder" ] && return 0
    [ -d "$folder" ] || return 1
    [ -z "$(ls -A "$folder")" ] && return 0
    if [ "$kind" = work ]; then
        [ -f "$folder/.release-set-work" ] || [ -z "$work_named" ]
    else
        [ -f "$folder/SHA256SUMS" ] &&
            diff -q <(cd "$folder" && find . -mindepth 1 ! -name SHA256SUMS -printf '%P\n' | LC_ALL=C sort) \
                <(sed 's/^[0-9a-f]*  //' "$folder/SHA256SUMS" | LC_ALL=C sort) >/dev/null
    fi
}
for folder in "$out:output" "$work:work"; do
    if ! ours "${folder%:*}" "${folder##*:}"; then
        echo "release-set.sh: ${folder%:*} is not empty and is no ${folder##*:} folder of this script's; name another" >&2
        exit 2
    fi
done
rm -rf "$out" "$work"
mkdir -p "$out" "$work"
touch "$work/.release-set-work"

# <preset> [cmake arguments...]: configure, build, and cpack into the set.
package() {
    local preset=$1
    shift
    echo "== release set: $preset"
    cmake --preset "$preset" -B "$work/$preset" "${only[@]}" "$@" >/dev/null
    cmake --build "$work/$preset" -j "$jobs"
    cpack --config "$work/$preset/CPackConfig.cmake" -B "$work/$preset/cpack" >/dev/null
    mv "$work/$preset"/cpack/*.{zip,tar.gz,deb} "$out"/ 2>/dev/null || true
}

# The native build first: its quorin writes the man page the cross
# tarball installs.
# The tarballs' quorin and SQLite extension within the glibc floor
# (cmake/GlibcFloor.cmake); the .deb links Debian's C++ runtime.
package default -DQUORIN_GLIBC_FLOOR_BINARIES=ON
package arm64 -DQUORIN_GLIBC_FLOOR_BINARIES=ON "-DQUORIN_MAN_PAGE=$work/default/tools/quorin/quorin.1"
package windows-x64
package deb
# The PostgreSQL extension's own package, from the same build (sql/postgresql).
cmake --build "$work/deb" -j "$jobs" --target quorin_postgresql_deb
mv "$work"/deb/sql/postgresql/postgresql-*-algorithm-quorin_*.deb "$out"/

echo "== release set: npm package"
cmake --preset wasm -B "$work/wasm" "${only[@]}" >/dev/null
cmake --build "$work/wasm" -j "$jobs"
cp "$work/wasm/js/algorithm-quorin-$version.tgz" "$out/"

echo "== release set: Python sdist and wheels"
packaging/python-dists.sh "$out" "$work/python"

echo "== release set: the jar, its pom and the Android archive"
cmake --preset java -B "$work/java" "${only[@]}" >/dev/null
cmake --build "$work/java" -j "$jobs" --target java_jar java_aar
cp "$work/java/java/maven/algorithm-quorin-$version.jar" "$work/java/java/maven/algorithm-quorin-$version.pom" \
   "$work/java/java/algorithm-quorin-$version.aar" "$out/"

echo "== release set: drop-in"
drop_in="algorithm-quorin-$version-drop-in"
cmake -DOUTPUT_DIR="$work/drop-in/$drop_in" -P drop-in/assemble.cmake
tar -C "$work/drop-in" --format=gnu --sort=name --mtime="@$SOURCE_DATE_EPOCH" --owner=0 \
    --group=0 --numeric-owner --mode=u=rwX,go=rX -cf - "$drop_in" | gzip -9 -n >"$out/$drop_in.tar.gz"

echo "== release set: source archive"
git archive --format=tar.gz --prefix="algorithm-quorin-$version/" \
    -o "$out/algorithm-quorin-$version-source.tar.gz" HEAD

echo "== release set: SBOM"
/usr/bin/python3 -B packaging/sbom.py "$out" "$version" "$out/algorithm-quorin-$version.spdx.json"

(cd "$out" && find . -type f ! -name SHA256SUMS -printf '%P\n' | LC_ALL=C sort \
    | xargs sha256sum -- > SHA256SUMS)
cat "$out/SHA256SUMS"
