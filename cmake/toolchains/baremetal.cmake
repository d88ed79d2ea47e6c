# What every bare-metal build shares: a microcontroller with no operating
# system, the library as a static archive, and test programs of our own
# (tests/baremetal) run under qemu-system through semihosting. The file that
# includes this one names the target:
#   set(_quorin_triple arm-none-eabi)               # <triple>-gcc, -g++, binutils
#   set(_quorin_cpu_flags -mcpu=cortex-m4 ...)      # the CPU and its FPU, as firmware builds say it
#   set(_quorin_c_library picolibc)                 # the C library (floor), if not the compiler's own
#   set(QUORIN_BAREMETAL_QEMU qemu-system-arm -M mps2-an386 -cpu cortex-m4)
#   set(QUORIN_BAREMETAL_RAM 0x00000000 0x400000)   # where the test programs live: origin, size
#   set(QUORIN_BAREMETAL_FLASH 0x00000000 0x40000)  # only where code must sit in flash: origin, size
#   set(QUORIN_BAREMETAL_SOFTWARE_MULTIPLY __aeabi_dmul)  # only where doubles are in software
#   set(QUORIN_BAREMETAL_FPU_MODES zero up down flush)    # the FPU's other modes the board can set
#   set(QUORIN_BAREMETAL_ABI_VARIANTS softfp -mfloat-abi=softfp)  # other float ABIs: name, flags
#   set(CMAKE_SYSTEM_PROCESSOR arm)
# and, for Clang in place of GCC (GCC's C library, libgcc and binutils stay):
#   set(_quorin_compiler clang)
#   set(_quorin_clang_target thumbv7em-none-eabihf)
#
# Firmware is built without exceptions and run-time type information; the
# compiler's stack use per function is written beside each object (.su) for
# docs/firmware.md's table.
set(CMAKE_SYSTEM_NAME Generic)

# The compiler checks link no program: there is no start-up code until ours.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# GCC's driver for this CPU, which Clang's build asks too: for its C
# library's folder (the multilib) and for libgcc.
set(QUORIN_BAREMETAL_GCC ${_quorin_triple}-gcc)
if(_quorin_c_library STREQUAL "picolibc")
    set(QUORIN_PICOLIBC_PREFIX /usr/lib/picolibc/${_quorin_triple}
        CACHE PATH "picolibc's folder for this compiler (include/ and lib/<multilib>/)")
endif()

# <out>: the link flags that find the C library and libgcc for a CPU and
# float ABI given as GCC's flags.
function(_quorin_baremetal_link_flags out)
    execute_process(COMMAND ${QUORIN_BAREMETAL_GCC} ${ARGN} -print-multi-directory
        OUTPUT_VARIABLE multilib OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(flags ${_quorin_clang_link_flags})
    if(_quorin_compiler STREQUAL "clang")
        # libgcc beside whatever C library: Clang links -lgcc by name.
        execute_process(COMMAND ${QUORIN_BAREMETAL_GCC} ${ARGN} -print-libgcc-file-name
            OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        get_filename_component(libgcc_dir "${libgcc}" DIRECTORY)
        list(APPEND flags -L${libgcc_dir})
        if(NOT _quorin_c_library STREQUAL "picolibc")
            list(APPEND flags -L/usr/lib/${_quorin_triple}/lib/${multilib})
        endif()
    endif()
    if(_quorin_c_library STREQUAL "picolibc")
        if(NOT _quorin_compiler STREQUAL "clang")
            list(APPEND flags -nolibc)  # (Clang links the -lc it finds first)
        endif()
        list(APPEND flags -L${QUORIN_PICOLIBC_PREFIX}/lib/${multilib})
    endif()
    set(${out} "${flags}" PARENT_SCOPE)
endfunction()

set(_quorin_compiler_flags)
if(_quorin_compiler STREQUAL "clang")
    set(CMAKE_C_COMPILER clang)
    set(CMAKE_CXX_COMPILER clang++)
    set(CMAKE_C_COMPILER_TARGET ${_quorin_clang_target})
    set(CMAKE_CXX_COMPILER_TARGET ${_quorin_clang_target})
    set(CMAKE_ASM_COMPILER_TARGET ${_quorin_clang_target})
    # GCC's binutils, whose listings the machine-code checks read.
    foreach(_tool AR RANLIB NM OBJDUMP OBJCOPY STRIP)
        string(TOLOWER "${_tool}" _name)
        set(CMAKE_${_tool} ${_quorin_triple}-${_name} CACHE FILEPATH "")
    endforeach()
    list(APPEND _quorin_compiler_flags --target=${_quorin_clang_target})
    if(_quorin_clang_target MATCHES "^riscv")
        # Clang 14 puts the constants a function loads (its doubles) in the
        # writable small-data section .sdata, that is in RAM, unless no
        # data counts as small; and its link-time code generation forgets
        # the float ABI unless the linker passes it on.
        list(APPEND _quorin_compiler_flags -msmall-data-limit=0)
        string(REGEX MATCH "-mabi=[a-z0-9]+" _quorin_abi "${_quorin_cpu_flags}")
        string(REPLACE "-mabi=" "" _quorin_abi "${_quorin_abi}")
        set(_quorin_clang_link_flags -Wl,-mllvm,-target-abi=${_quorin_abi})
    endif()
    if(NOT _quorin_c_library STREQUAL "picolibc")
        # newlib's headers, where GCC's driver finds them.
        list(APPEND _quorin_compiler_flags --sysroot=/usr/lib/${_quorin_triple})
    endif()
else()
    set(CMAKE_C_COMPILER ${_quorin_triple}-gcc)
    set(CMAKE_CXX_COMPILER ${_quorin_triple}-g++)
endif()

# picolibc beside a compiler built for newlib (Debian's riscv64-unknown-elf):
# its headers, and its archives for this CPU's multilib, named here as its
# driver file would name them, with its libc in place of newlib's libc and
# libgloss.
if(_quorin_c_library STREQUAL "picolibc")
    list(APPEND _quorin_compiler_flags
        -isystem ${QUORIN_PICOLIBC_PREFIX}/include -ftls-model=local-exec)
    set(CMAKE_C_STANDARD_LIBRARIES_INIT -lc)
    set(CMAKE_CXX_STANDARD_LIBRARIES_INIT -lc)
endif()
_quorin_baremetal_link_flags(_quorin_link_flags ${_quorin_cpu_flags})

# --target= comes from CMAKE_<LANG>_COMPILER_TARGET in a CMake build; the
# checks that run the compiler themselves take the whole list.
set(_quorin_flags_for_cmake ${_quorin_compiler_flags})
list(REMOVE_ITEM _quorin_flags_for_cmake --target=${_quorin_clang_target})
list(JOIN _quorin_cpu_flags " " _quorin_cpu)
list(JOIN _quorin_flags_for_cmake " " _quorin_libc)
list(JOIN _quorin_link_flags " " _quorin_link)
set(CMAKE_C_FLAGS_INIT "${_quorin_cpu} ${_quorin_libc} -fstack-usage")
set(CMAKE_CXX_FLAGS_INIT "${_quorin_cpu} ${_quorin_libc} -fstack-usage -fno-exceptions -fno-rtti")
set(CMAKE_ASM_FLAGS_INIT "${_quorin_cpu}")
# (A link command has the compile flags already, the CPU's and the C
# library's among them.)
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_quorin_link}")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The flags a firmware build would name for this CPU, for the checks that
# build src/algorithm-quorin.cpp with those and none of ours, and what their
# links need.
set(QUORIN_BAREMETAL_TARGET_FLAGS ${_quorin_cpu_flags} ${_quorin_compiler_flags})
set(QUORIN_BAREMETAL_LINK_FLAGS ${_quorin_link_flags})
# The same for each other float ABI: QUORIN_BAREMETAL_<name>_FLAGS (added to
# the CPU's) and QUORIN_BAREMETAL_<name>_LINK_FLAGS.
set(_quorin_variants ${QUORIN_BAREMETAL_ABI_VARIANTS})
while(_quorin_variants)
    list(POP_FRONT _quorin_variants _quorin_name _quorin_flag)
    set(QUORIN_BAREMETAL_${_quorin_name}_FLAGS ${_quorin_flag})
    # (GCC finds no multilib for two float ABIs: the variant's replaces the CPU's.)
    set(_quorin_variant_cpu ${_quorin_cpu_flags})
    if(_quorin_flag MATCHES "^-mfloat-abi=")
        list(FILTER _quorin_variant_cpu EXCLUDE REGEX "^-mfloat-abi=")
    endif()
    _quorin_baremetal_link_flags(QUORIN_BAREMETAL_${_quorin_name}_LINK_FLAGS
                                 ${_quorin_variant_cpu} ${_quorin_flag})
endwhile()
