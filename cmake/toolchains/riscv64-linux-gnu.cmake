# Cross build for 64-bit RISC-V Linux (RV64GC) with Debian's riscv64-linux-gnu
# toolchain, tests under qemu-riscv64. GCC fuses a*b+c into fmadd.d and kin by
# default here.
set(_quorin_triple riscv64-linux-gnu)
set(_quorin_qemu qemu-riscv64)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
