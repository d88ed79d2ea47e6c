# Cortex-M33 (Armv8-M Mainline) with its single-precision FPU: doubles in
# software. arm-none-eabi-gcc with newlib (for floor), the test programs on
# qemu-system-arm's MPS2 AN505 board, in the secure state it starts in (its
# memory at the secure alias 0x10000000).
set(_quorin_triple arm-none-eabi)
set(_quorin_cpu_flags -mcpu=cortex-m33 -mfpu=fpv5-sp-d16 -mfloat-abi=hard)
set(QUORIN_BAREMETAL_QEMU qemu-system-arm -M mps2-an505 -cpu cortex-m33)
set(QUORIN_BAREMETAL_RAM 0x10000000 0x400000)
# Doubles are multiplied by this routine of libgcc, one rounding per product.
set(QUORIN_BAREMETAL_SOFTWARE_MULTIPLY __aeabi_dmul)
set(CMAKE_SYSTEM_PROCESSOR arm)
include(${CMAKE_CURRENT_LIST_DIR}/baremetal.cmake)
