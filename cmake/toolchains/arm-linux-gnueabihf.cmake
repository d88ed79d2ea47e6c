# Cross build for 32-bit ARM Linux (hard-float ABI) with Debian's
# arm-linux-gnueabihf toolchain, tests under qemu-arm. Built for the VFPv4
# unit of the phones and boards that run it: Debian's default FPU for armhf
# (VFPv3-D16) has no fused multiply-add, VFPv4 has vfma/vfms/vfnma/vfnms,
# which GCC uses by default.
set(_quorin_triple arm-linux-gnueabihf)
set(_quorin_qemu qemu-arm)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_FLAGS_INIT "-mfpu=neon-vfpv4")
set(CMAKE_CXX_FLAGS_INIT "-mfpu=neon-vfpv4")
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
