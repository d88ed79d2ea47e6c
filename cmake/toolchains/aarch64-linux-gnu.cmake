# Cross build for 64-bit ARM Linux with Debian's aarch64-linux-gnu toolchain,
# tests under qemu-aarch64. GCC for AArch64 fuses a*b+c by default, so this
# build is where a missing -ffp-contract=off would show first.
set(_quorin_triple aarch64-linux-gnu)
set(_quorin_qemu qemu-aarch64)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
