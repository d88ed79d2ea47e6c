# The same commit builds the same bytes wherever it is checked out and
# built: no source or build folder in the object code (file names in debug
# information, __FILE__), no link time in a Windows image's header.
#
# A Windows image is also stripped by the linker, in the configurations
# without debug information, and not afterwards: MinGW's strip (CPack's
# CPACK_STRIP_FILES) writes the current time into the header it rewrites.
function(quorin_reproducible target)
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        target_compile_options(${target} PRIVATE
            "-ffile-prefix-map=${PROJECT_SOURCE_DIR}/="
            "-ffile-prefix-map=${PROJECT_BINARY_DIR}/=")
    endif()
    if(MINGW)
        target_link_options(${target} PRIVATE LINKER:--no-insert-timestamp
            "$<$<CONFIG:Release,MinSizeRel>:LINKER:--strip-all>")
    endif()
endfunction()
