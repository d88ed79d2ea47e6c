# Cortex-M4F: a single-precision FPU, so doubles are libgcc's software
# routines. arm-none-eabi-gcc with newlib (for floor), the test programs on
# qemu-system-arm's MPS2 AN386 board.
set(_quorin_triple arm-none-eabi)
set(_quorin_cpu_flags -mcpu=cortex-m4 -mfpu=fpv4-sp-d16 -mfloat-abi=hard)
set(QUORIN_BAREMETAL_QEMU qemu-system-arm -M mps2-an386 -cpu cortex-m4)
set(QUORIN_BAREMETAL_RAM 0x00000000 0x400000)
# Doubles are multiplied by this routine of libgcc, one rounding per product.
set(QUORIN_BAREMETAL_SOFTWARE_MULTIPLY __aeabi_dmul)
set(CMAKE_SYSTEM_PROCESSOR arm)
include(${CMAKE_CURRENT_LIST_DIR}/baremetal.cmake)
