#!/usr/bin/env bash
# Installs, from Debian's archive, what building and testing algorithm-quorin
# needs on a fresh Debian 12 machine. Runs apt-get as root (through sudo when
# started by another user). Safe to run again: apt-get skips what is there.
#
#   scripts/install-deps.sh          compilers, CMake, GoogleTest, Python
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkgconf
    clang llvm
    libclang-rt-14-dev  # sanitizer and libFuzzer runtimes for clang
    libgtest-dev googletest
    binutils file python3
    libbenchmark-dev
)

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
fi

export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${packages[@]}" >/dev/null
