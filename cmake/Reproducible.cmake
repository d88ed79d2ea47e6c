# The same commit builds the same library bytes wherever it is checked out
# and built: no source or build folder in the object code (file names in
# debug information, __FILE__), no link time in a Windows image's header.
function(quorin_reproducible target)
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        target_compile_options(${target} PRIVATE
            "-ffile-prefix-map=${PROJECT_SOURCE_DIR}/="
            "-ffile-prefix-map=${PROJECT_BINARY_DIR}/=")
    endif()
    if(MINGW)
        target_link_options(${target} PRIVATE LINKER:--no-insert-timestamp)
    endif()
endfunction()
