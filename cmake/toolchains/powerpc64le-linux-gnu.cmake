# Cross build for 64-bit little-endian POWER Linux with Debian's
# powerpc64le-linux-gnu toolchain, tests under qemu-ppc64le. GCC fuses a*b+c
# into fmadd or the VSX xsmadd* forms by default here.
set(_quorin_triple powerpc64le-linux-gnu)
set(_quorin_qemu qemu-ppc64le)
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
