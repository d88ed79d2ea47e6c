# Native build with Clang and LLVM's C++ standard library, libc++ (the one
# macOS and Android ship), instead of libstdc++: Debian's libc++-14-dev and
# libc++abi-14-dev. Everything C++ in the build links against libc++, so
# GoogleTest is built here from its sources (Debian's is built for
# libstdc++) and Debian's Google Benchmark is left out (see the preset).
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_FLAGS_INIT "-stdlib=libc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-stdlib=libc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-stdlib=libc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-stdlib=libc++")
