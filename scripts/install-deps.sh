#!/usr/bin/env bash
# Installs, from Debian's archive, what building and testing algorithm-quorin
# needs on a fresh Debian 12 machine. Runs apt-get as root (through sudo when
# started by another user). Safe to run again: apt-get skips what is there.
#
#   scripts/install-deps.sh          compilers, CMake, GoogleTest, Google Benchmark, Python
#   scripts/install-deps.sh --all    also the cross toolchains, qemu-user and Wine
#                                    that the ARM64 and Windows configurations use
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkgconf
    clang llvm
    libclang-rt-14-dev  # sanitizer and libFuzzer runtimes for clang
    libgtest-dev googletest
    binutils file python3
    time  # GNU time: peak memory in quorin batch's test and benchmark
    libbenchmark-dev
    help2man  # the quorin(1) man page, made from quorin --help
    libfmt-dev  # Dragonbox digits for quorin's shortest form of a double (header only)
)
matrix_packages=(
    # ARM64 under qemu-user, the Windows DLL under 64-bit Wine.
    g++-aarch64-linux-gnu binutils-aarch64-linux-gnu qemu-user
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    wine wine64
)

case "${1:-}" in
    "") ;;
    --all) packages+=("${matrix_packages[@]}") ;;
    *) echo "usage: $0 [--all]" >&2; exit 2 ;;
esac

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
fi

export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${packages[@]}" >/dev/null
