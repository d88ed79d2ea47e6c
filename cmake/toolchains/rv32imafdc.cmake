# 32-bit RISC-V with single and double precision (RV32IMAFDC, ilp32d): GCC
# fuses a*b+c into fmadd.d and kin by default here. riscv64-unknown-elf-gcc
# with picolibc, the test programs on qemu-system-riscv32's virt board.
set(_quorin_triple riscv64-unknown-elf)
set(_quorin_cpu_flags -march=rv32imafdc -mabi=ilp32d)
set(_quorin_c_library picolibc)
set(QUORIN_BAREMETAL_QEMU qemu-system-riscv32 -M virt -bios none)
set(QUORIN_BAREMETAL_RAM 0x80000000 0x4000000)
# frm's rounding modes besides to-nearest (ties to even), which the
# self-check must notice. RISC-V has no flush-to-zero mode.
set(QUORIN_BAREMETAL_FPU_MODES toward-zero upward downward nearest-away)
set(CMAKE_SYSTEM_PROCESSOR riscv32)
include(${CMAKE_CURRENT_LIST_DIR}/baremetal.cmake)
