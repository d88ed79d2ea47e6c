# Whether this build runs under a sanitizer (-fsanitize= in the compile or
# link flags, as the asan-ubsan, tsan and fuzz presets set them). A sanitized
# library loads only into a sanitized program, so what would load it into a
# plain one (Python through ctypes or as the ufunc module, consumers built
# against an installed copy) is left to the other builds: QUORIN_SANITIZED.
set(QUORIN_SANITIZED OFF)
if("${CMAKE_C_FLAGS} ${CMAKE_CXX_FLAGS} ${CMAKE_SHARED_LINKER_FLAGS}" MATCHES "-fsanitize=")
    set(QUORIN_SANITIZED ON)
endif()
