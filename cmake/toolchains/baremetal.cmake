# What every bare-metal build shares: a microcontroller with no operating
# system, the library as a static archive, and test programs of our own
# (tests/baremetal) run under qemu-system through semihosting. The file that
# includes this one names the target:
#   set(_quorin_triple arm-none-eabi)               # <triple>-gcc, -g++, binutils
#   set(_quorin_cpu_flags -mcpu=cortex-m4 ...)      # the CPU and its FPU, as firmware builds say it
#   set(_quorin_c_library picolibc)                 # the C library (floor), if not the compiler's own
#   set(QUORIN_BAREMETAL_QEMU qemu-system-arm -M mps2-an386 -cpu cortex-m4)
#   set(QUORIN_BAREMETAL_RAM 0x00000000 0x400000)   # where the test programs live: origin, size
#   set(QUORIN_BAREMETAL_SOFTWARE_MULTIPLY __aeabi_dmul)  # only where doubles are in software
#   set(CMAKE_SYSTEM_PROCESSOR arm)
#
# Firmware is built without exceptions and run-time type information; the
# compiler's stack use per function is written beside each object (.su) for
# docs/firmware.md's table.
set(CMAKE_SYSTEM_NAME Generic)

set(CMAKE_C_COMPILER ${_quorin_triple}-gcc)
set(CMAKE_CXX_COMPILER ${_quorin_triple}-g++)
# The compiler checks link no program: there is no start-up code until ours.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# picolibc beside a compiler built for newlib (Debian's riscv64-unknown-elf):
# its headers, and its archives for this CPU's multilib, named here as its
# driver file would name them, with its libc in place of newlib's libc and
# libgloss.
if(_quorin_c_library STREQUAL "picolibc")
    set(QUORIN_PICOLIBC_PREFIX /usr/lib/picolibc/${_quorin_triple}
        CACHE PATH "picolibc's folder for this compiler (include/ and lib/<multilib>/)")
    execute_process(COMMAND ${_quorin_triple}-gcc ${_quorin_cpu_flags} -print-multi-directory
        OUTPUT_VARIABLE _quorin_multilib OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
    set(_quorin_libc_flags -isystem ${QUORIN_PICOLIBC_PREFIX}/include -ftls-model=local-exec)
    set(CMAKE_EXE_LINKER_FLAGS_INIT "-nolibc -L${QUORIN_PICOLIBC_PREFIX}/lib/${_quorin_multilib}")
    set(CMAKE_C_STANDARD_LIBRARIES_INIT -lc)
    set(CMAKE_CXX_STANDARD_LIBRARIES_INIT -lc)
endif()

list(JOIN _quorin_cpu_flags " " _quorin_cpu)
list(JOIN _quorin_libc_flags " " _quorin_libc)
set(CMAKE_C_FLAGS_INIT "${_quorin_cpu} ${_quorin_libc} -fstack-usage")
set(CMAKE_CXX_FLAGS_INIT "${_quorin_cpu} ${_quorin_libc} -fstack-usage -fno-exceptions -fno-rtti")
set(CMAKE_ASM_FLAGS_INIT "${_quorin_cpu}")
# (A link command has the compile flags already, the CPU's and the C
# library's among them.)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The flags a firmware build would name for this CPU, for the check that
# builds src/algorithm-quorin.cpp with those and none of ours.
set(QUORIN_BAREMETAL_TARGET_FLAGS ${_quorin_cpu_flags} ${_quorin_libc_flags})
