# The Windows DLL does no work at load: its entry point is DllMain in
# src/dll-main.c, which only reports success, and no C runtime start-up is
# linked in (MinGW's would run TLS callbacks and constructors and import
# calloc, free, fwrite and critical sections that the formulas never use).
#
# With the default libraries gone, the DLL links only what the formulas
# call: floor, which GCC inlines when optimising and which otherwise comes
# from mingw-w64's own libmingwex (self-contained, no import). The DLL then
# imports nothing at all. A missing symbol fails the link instead of pulling
# in a runtime unnoticed.
function(quorin_dll_without_runtime_startup target)
    target_sources(${target} PRIVATE "${PROJECT_SOURCE_DIR}/src/dll-main.c")
    if(NOT MINGW)
        # Other toolchains (MSVC) keep their own entry, which calls DllMain.
        return()
    endif()
    # 32-bit names carry the stdcall decoration.
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        set(entry _DllMain@12)
    else()
        set(entry DllMain)
    endif()
    target_link_options(${target} PRIVATE
        -nostdlib
        "LINKER:--entry=${entry}"
        # Nothing to auto-import, so no pseudo-relocations and no runtime
        # code to apply them.
        LINKER:--disable-auto-import
        LINKER:--disable-runtime-pseudo-reloc)
    target_link_libraries(${target} PRIVATE mingwex)
endfunction()
