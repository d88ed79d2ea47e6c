# Cortex-M7 with the double-precision FPv5 FPU, compiled by Clang (Debian's
# clang-14, its ld.lld) with arm-none-eabi-gcc's newlib and libgcc: the
# cortex-m7 preset's board and tests, a second compiler's code.
set(_quorin_compiler clang)
set(_quorin_clang_target thumbv7em-none-eabihf)
include(${CMAKE_CURRENT_LIST_DIR}/cortex-m7.cmake)
