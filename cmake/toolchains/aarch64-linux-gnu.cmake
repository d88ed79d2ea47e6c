# Cross build for 64-bit ARM Linux with Debian's aarch64-linux-gnu toolchain.
# Test programs run under qemu-user, with the target's libraries from the
# cross sysroot. GCC for AArch64 fuses a*b+c by default, so this build is
# where a missing -ffp-contract=off would show first.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(_quorin_triple aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${_quorin_triple}-gcc)
set(CMAKE_CXX_COMPILER ${_quorin_triple}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${_quorin_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/${_quorin_triple})
