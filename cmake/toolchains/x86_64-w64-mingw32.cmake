# Cross build for 64-bit Windows with Debian's mingw-w64 toolchain, posix
# thread flavour. Test programs run under Wine (see wine-run.sh).
#
# Everything links statically against the GCC runtime (libgcc, libstdc++,
# winpthread), so the DLL imports only system DLLs and the test programs run
# without any runtime DLL copied next to them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(_quorin_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_quorin_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_quorin_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_quorin_triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${_quorin_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")

# The tests prepare the Wine prefix first, as a CTest fixture (wine.prefix).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
