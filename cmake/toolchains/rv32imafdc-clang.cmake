# 32-bit RISC-V with single and double precision (RV32IMAFDC, ilp32d),
# compiled by Clang (Debian's clang-14, its ld.lld) with picolibc and
# riscv64-unknown-elf-gcc's libgcc: the rv32imafdc preset's board and tests,
# a second compiler's code.
set(_quorin_compiler clang)
set(_quorin_clang_target riscv32-unknown-elf)
include(${CMAKE_CURRENT_LIST_DIR}/rv32imafdc.cmake)
