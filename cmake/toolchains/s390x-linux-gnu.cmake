# Cross build for IBM Z Linux with Debian's s390x-linux-gnu toolchain, tests
# under qemu-s390x. The one big-endian CPU of the matrix: every bit pattern
# the tests compare is read and written as a number, never as bytes. GCC
# fuses a*b+c into madbr and kin by default here.
set(_quorin_triple s390x-linux-gnu)
set(_quorin_qemu qemu-s390x)
set(CMAKE_SYSTEM_PROCESSOR s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
