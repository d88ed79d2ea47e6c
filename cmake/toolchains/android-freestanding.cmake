# Android shared libraries with Debian's clang and lld, without the NDK:
# clang's own *-linux-android<api> targets, freestanding (no bionic or C++
# library headers: clang's own limits.h and stdint.h, and
# java/android/freestanding for the math.h of the formulas, and its c/ for
# the stdio.h of jni.h), linked with -nostdlib against a stub of the system library
# they call. The report core's C++ (which needs no C++ runtime library,
# only header-inline parts of the standard library) is compiled against
# Debian's libstdc++ and C library headers of the same CPU and data model
# (_quorin_cxx_headers), and calls nothing but the C library's memory and
# string functions and libm's floor, which the system's libraries define.
# Set, with -D:
#   QUORIN_ANDROID_ABI   arm64-v8a, armeabi-v7a or x86_64
#   QUORIN_ANDROID_API   the minimum API level (the manifest's minSdk)
#
# What Android's loader asks of a library: the ABI's ELF machine and float
# ABI (armeabi-v7a is soft-float calling with VFPv3-D16), position-independent
# code, LOAD segments aligned for 16 KB pages, a SysV hash table beside the
# GNU one (loaders before API 23 read only DT_HASH), no text relocations,
# and no undefined symbol that the system's libraries do not define.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUORIN_ANDROID_ABI QUORIN_ANDROID_API)
if(NOT QUORIN_ANDROID_API)
    message(FATAL_ERROR "android-freestanding.cmake: set QUORIN_ANDROID_API")
endif()

set(CMAKE_SYSTEM_NAME Linux)  # not CMake's Android platform, which wants the NDK
if(QUORIN_ANDROID_ABI STREQUAL "arm64-v8a")
    set(CMAKE_SYSTEM_PROCESSOR aarch64)
    set(_quorin_triple aarch64-linux-android)
    set(_quorin_cpu_flags "")
    set(_quorin_cxx_headers /usr/aarch64-linux-gnu/include/c++/12
        /usr/aarch64-linux-gnu/include/c++/12/aarch64-linux-gnu /usr/aarch64-linux-gnu/include)
elseif(QUORIN_ANDROID_ABI STREQUAL "armeabi-v7a")
    set(CMAKE_SYSTEM_PROCESSOR armv7-a)
    set(_quorin_triple armv7a-linux-androideabi)
    set(_quorin_cpu_flags "-march=armv7-a -mfloat-abi=softfp -mfpu=vfpv3-d16 -mthumb")
    # (The hard-float toolchain's C++ headers: the same as the soft-float
    # one's would be, which Debian packages without C++.)
    set(_quorin_cxx_headers /usr/arm-linux-gnueabihf/include/c++/12
        /usr/arm-linux-gnueabihf/include/c++/12/arm-linux-gnueabihf /usr/arm-linux-gnueabi/include)
    # The run-time helpers of 32-bit ARM that the code calls (__aeabi_l2d
    # for a 64-bit integer to double), linked in and kept local as the NDK
    # does with its builtins: from the soft-float libgcc of Debian's armel
    # toolchain, whose calling convention is armeabi-v7a's.
    execute_process(COMMAND arm-linux-gnueabi-gcc -print-libgcc-file-name
                    OUTPUT_VARIABLE _quorin_builtins OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE _quorin_no_builtins)
    if(_quorin_no_builtins OR NOT EXISTS "${_quorin_builtins}")
        message(FATAL_ERROR "armeabi-v7a needs libgcc.a from gcc-arm-linux-gnueabi")
    endif()
    set(CMAKE_C_STANDARD_LIBRARIES "${_quorin_builtins}")
elseif(QUORIN_ANDROID_ABI STREQUAL "x86_64")
    set(CMAKE_SYSTEM_PROCESSOR x86_64)
    set(_quorin_triple x86_64-linux-android)
    set(_quorin_cpu_flags "-msse4.2 -mpopcnt")
    set(_quorin_cxx_headers /usr/include/c++/12 /usr/include/x86_64-linux-gnu/c++/12
        /usr/include/x86_64-linux-gnu /usr/include)
else()
    message(FATAL_ERROR "android-freestanding.cmake: QUORIN_ANDROID_ABI '${QUORIN_ANDROID_ABI}' is not arm64-v8a, armeabi-v7a or x86_64")
endif()

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${_quorin_triple}${QUORIN_ANDROID_API})
set(CMAKE_CXX_COMPILER_TARGET ${_quorin_triple}${QUORIN_ANDROID_API})
# Nothing to link a test program against: the compiler checks build a
# static library instead.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

get_filename_component(_quorin_freestanding "${CMAKE_CURRENT_LIST_DIR}/../../java/android/freestanding" ABSOLUTE)
set(_quorin_common "${_quorin_cpu_flags} -ffreestanding -nostdlibinc -isystem \"${_quorin_freestanding}\" -fPIC -fno-exceptions -fno-unwind-tables -fno-asynchronous-unwind-tables")
# (The C glue's stdio.h and string.h, of jni.h and of the report's glue,
# for C alone: the report core's C++ takes the C library headers above.)
set(CMAKE_C_FLAGS_INIT "${_quorin_common} -isystem \"${_quorin_freestanding}/c\"")
set(_quorin_cxx_include "")
foreach(_dir IN LISTS _quorin_cxx_headers)
    if(NOT IS_DIRECTORY "${_dir}")
        message(FATAL_ERROR "android-freestanding.cmake: no ${_dir} (the report core's C++ headers for ${QUORIN_ANDROID_ABI})")
    endif()
    string(APPEND _quorin_cxx_include " -isystem \"${_dir}\"")
endforeach()
set(CMAKE_CXX_FLAGS_INIT "${_quorin_common} -nostdinc++ -fno-rtti${_quorin_cxx_include}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT
    "-Wno-unused-command-line-argument -fuse-ld=lld -nostdlib -Wl,--exclude-libs,ALL -Wl,-z,max-page-size=16384 -Wl,--hash-style=both -Wl,--build-id=sha1 -Wl,-z,noexecstack -Wl,-z,relro -Wl,-z,now -Wl,-z,text -Wl,--no-undefined")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
