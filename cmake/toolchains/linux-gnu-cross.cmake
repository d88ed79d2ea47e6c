# What every cross build for Linux with one of Debian's cross toolchains
# shares. The file that includes this one names the target:
#   set(_quorin_triple riscv64-linux-gnu)   # compilers and binutils: <triple>-gcc, ...
#   set(_quorin_qemu qemu-riscv64)          # qemu-user for that CPU
#   set(CMAKE_SYSTEM_PROCESSOR riscv64)
# Libraries and headers come from the cross sysroot /usr/<triple>, and test
# programs run under qemu-user with the target's libraries from there.
#
# The guest's loader still reads the build machine's /etc/ld.so.cache, which
# may name libraries of the same CPU from another glibc build (Debian's
# libc6-i386 in /lib32, which libclang-rt-14-dev pulls in, beside the cross
# loader of libc6-i386-cross): a loader with another build's libc hangs at
# the first thread. LD_LIBRARY_PATH, searched before the cache, keeps every
# library the sysroot's own.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${_quorin_triple}-gcc)
set(CMAKE_CXX_COMPILER ${_quorin_triple}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${_quorin_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR ${_quorin_qemu} -L /usr/${_quorin_triple}
    -E LD_LIBRARY_PATH=/usr/${_quorin_triple}/lib)
