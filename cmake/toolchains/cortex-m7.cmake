# Cortex-M7 with the double-precision FPv5 FPU: GCC fuses a*b+c into
# vfma.f64 and kin by default here. arm-none-eabi-gcc with newlib (for
# floor), the test programs on qemu-system-arm's MPS2 AN500 board.
set(_quorin_triple arm-none-eabi)
set(_quorin_cpu_flags -mcpu=cortex-m7 -mfpu=fpv5-d16 -mfloat-abi=hard)
set(QUORIN_BAREMETAL_QEMU qemu-system-arm -M mps2-an500 -cpu cortex-m7)
set(QUORIN_BAREMETAL_RAM 0x00000000 0x400000)
# FPSCR's rounding modes besides to-nearest, and its flush-to-zero bit, which
# the self-check must notice.
set(QUORIN_BAREMETAL_FPU_MODES toward-zero upward downward flush-to-zero)
# The same FPU with doubles passed in core registers.
set(QUORIN_BAREMETAL_ABI_VARIANTS softfp -mfloat-abi=softfp)
set(CMAKE_SYSTEM_PROCESSOR arm)
include(${CMAKE_CURRENT_LIST_DIR}/baremetal.cmake)
