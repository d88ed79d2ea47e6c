# Cross build for 32-bit ARM Linux with soft-float calling (Debian's armel
# toolchain), tests under qemu-arm. Its calling convention passes doubles in
# core registers, as Android's armeabi-v7a does, so the JNI harness built
# here can call an armeabi-v7a library directly.
set(_quorin_triple arm-linux-gnueabi)
set(_quorin_qemu qemu-arm)
set(CMAKE_SYSTEM_PROCESSOR arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
