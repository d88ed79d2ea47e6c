# Cortex-M0+ (Armv6-M, Thumb-1, no FPU, no divide instruction): doubles in
# libgcc's software routines. arm-none-eabi-gcc with newlib (for floor), the
# test programs on qemu-system-arm's micro:bit, whose Cortex-M0 runs the
# same Armv6-M instructions: code in its 256 KB of flash, data and stack in
# its 16 KB of RAM.
set(_quorin_triple arm-none-eabi)
set(_quorin_cpu_flags -mcpu=cortex-m0plus -mfloat-abi=soft)
set(QUORIN_BAREMETAL_QEMU qemu-system-arm -M microbit)
set(QUORIN_BAREMETAL_FLASH 0x00000000 0x40000)
set(QUORIN_BAREMETAL_RAM 0x20000000 0x4000)
# Doubles are multiplied by this routine of libgcc, one rounding per product.
set(QUORIN_BAREMETAL_SOFTWARE_MULTIPLY __aeabi_dmul)
set(CMAKE_SYSTEM_PROCESSOR arm)
include(${CMAKE_CURRENT_LIST_DIR}/baremetal.cmake)
