# Cross build for 32-bit x86 Linux with Debian's i686-linux-gnu toolchain,
# tests under qemu-i386. Its compiler's default arithmetic is the x87 unit,
# whose 80-bit registers round differently from binary64: the library asks
# for SSE2 arithmetic (cmake/FloatingPoint.cmake), and this build shows it.
set(_quorin_triple i686-linux-gnu)
set(_quorin_qemu qemu-i386)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
