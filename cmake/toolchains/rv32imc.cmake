# 32-bit RISC-V without an FPU and without atomics (RV32IMC, ilp32): doubles
# in libgcc's software routines. riscv64-unknown-elf-gcc, whose nearest
# multilib is rv32im/ilp32 (the same code without compressed instructions),
# with picolibc, the test programs on qemu-system-riscv32's virt board.
set(_quorin_triple riscv64-unknown-elf)
set(_quorin_cpu_flags -march=rv32imc -mabi=ilp32)
set(_quorin_c_library picolibc)
set(QUORIN_BAREMETAL_QEMU qemu-system-riscv32 -M virt -bios none)
set(QUORIN_BAREMETAL_RAM 0x80000000 0x4000000)
# Doubles are multiplied by this routine of libgcc, one rounding per product.
set(QUORIN_BAREMETAL_SOFTWARE_MULTIPLY __muldf3)
set(CMAKE_SYSTEM_PROCESSOR riscv32)
include(${CMAKE_CURRENT_LIST_DIR}/baremetal.cmake)
