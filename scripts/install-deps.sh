#!/usr/bin/env bash
# Installs, from Debian's archive, what building and testing algorithm-quorin
# needs on a fresh Debian 12 machine. Runs apt-get as root (through sudo when
# started by another user). Safe to run again: apt-get skips what is there.
#
#   scripts/install-deps.sh          compilers, CMake, GoogleTest, Google Benchmark, Python,
#                                    PostgreSQL 15, SQLite and the DuckDB headers (sql/)
#   scripts/install-deps.sh --all    also the cross and bare-metal toolchains,
#                                    qemu-user, qemu-system, Wine and
#                                    libc++ that the other configurations use,
#                                    emscripten, Node.js and chromium for the
#                                    WebAssembly configuration, and lintian,
#                                    lld and debootstrap for the packages, a JDK, Maven and the
#                                    soft-float ARM toolchain for the jar and
#                                    the Android archive
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkgconf
    clang llvm
    libclang-rt-14-dev  # sanitizer and libFuzzer runtimes for clang; FuzzedDataProvider.h
    libgtest-dev googletest
    binutils file python3
    time  # GNU time: peak memory in quorin batch's test and benchmark
    locales  # localedef's sources: the tests under a decimal-comma locale
    libbenchmark-dev
    help2man  # the quorin(1) man page, made from quorin --help
    libfmt-dev  # Dragonbox digits for quorin's shortest form of a double (header only)
    clang-format  # the layout check of the C and C++ sources (.ci/format.sh)
    # The Python package (numpy ufuncs) and its tests, for /usr/bin/python3.
    python3-dev python3-numpy python3-pandas python3-pytest python3-dask python3-distributed
    python3-setuptools python3-pip python3-venv
    # The SQL extensions (sql/) and their tests: PostgreSQL 15's server and
    # its PGXS and headers, SQLite's headers and its shell.
    postgresql-15 postgresql-server-dev-15 libsqlite3-dev sqlite3
)
matrix_packages=(
    # ARM64 under qemu-user, the Windows DLL under 64-bit Wine.
    g++-aarch64-linux-gnu binutils-aarch64-linux-gnu qemu-user
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    wine wine64
    # 32-bit x86 and ARM, RISC-V, POWER and s390x under qemu-user.
    g++-i686-linux-gnu binutils-i686-linux-gnu
    g++-arm-linux-gnueabihf binutils-arm-linux-gnueabihf
    g++-riscv64-linux-gnu binutils-riscv64-linux-gnu
    g++-powerpc64le-linux-gnu binutils-powerpc64le-linux-gnu
    g++-s390x-linux-gnu binutils-s390x-linux-gnu
    # Bare metal: Cortex-M with newlib, 32-bit RISC-V with picolibc, and the
    # boards they run on (qemu-system-arm's MPS2, qemu-system-riscv32's virt).
    gcc-arm-none-eabi libnewlib-arm-none-eabi
    gcc-riscv64-unknown-elf picolibc-riscv64-unknown-elf
    qemu-system-arm qemu-system-misc
    # Clang with libc++; fast_float reads the tool's numbers there.
    libc++-14-dev libc++abi-14-dev libfast-float-dev
    # The packages: Debian's checker, and lld to link a host against the
    # zip's Visual Studio import library (llvm gives llvm-dlltool).
    lintian lld
    # A chroot of an older Debian, where the tarball's quorin must run.
    debootstrap
)
# The jar and the Android archive: a JDK and Maven, and the soft-float ARM
# toolchain whose libgcc and C library the armeabi-v7a library links and
# runs with (clang and lld build the Android libraries); the report core's
# C++ headers for the ARM ABIs (libstdc++'s, of the same CPUs), and
# fast_float, header only.
java_packages=(openjdk-17-jdk-headless maven gcc-arm-linux-gnueabi libc6-dev-armel-cross
               libstdc++-12-dev-arm64-cross libstdc++-12-dev-armhf-cross libfast-float-dev)
# The WebAssembly module, the npm package and the browser test (TypeScript
# and esbuild come from npm, pinned by js/test/tools). Node.js and npm from
# Debian only where the machine has none of its own.
js_packages=(emscripten node-acorn chromium)
command -v node >/dev/null || js_packages+=(nodejs)
command -v npm >/dev/null || js_packages+=(npm)

case "${1:-}" in
    "") ;;
    --all) packages+=("${matrix_packages[@]}" "${js_packages[@]}" "${java_packages[@]}") ;;
    *) echo "usage: $0 [--all]" >&2; exit 2 ;;
esac

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
fi

export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${packages[@]}" >/dev/null

# The DuckDB extension (sql/duckdb/) is built against the C extension
# interface of the DuckDB that the Python package pins: its two headers,
# from that release's source package on PyPI (pip's cache and index; the
# package is not installed).
duckdb_version=1.1.3
duckdb_headers=/usr/local/include/duckdb-$duckdb_version
if [ ! -f "$duckdb_headers/duckdb_extension.h" ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    python3 -m pip download --quiet --no-deps --no-binary :all: --dest "$work" \
        "duckdb==$duckdb_version"
    tar -xzf "$work/duckdb-$duckdb_version.tar.gz" -C "$work" \
        "duckdb-$duckdb_version/duckdb_build/src/include/duckdb.h" \
        "duckdb-$duckdb_version/duckdb_build/src/include/duckdb_extension.h"
    "${as_root[@]}" install -d "$duckdb_headers"
    "${as_root[@]}" install -m 644 "$work/duckdb-$duckdb_version/duckdb_build/src/include/duckdb.h" \
        "$work/duckdb-$duckdb_version/duckdb_build/src/include/duckdb_extension.h" "$duckdb_headers"
fi
