# What lets a Linux binary built here run on an older glibc: the C++
# runtime linked in statically, only what is called kept (--gc-sections,
# which leaves out std::random_device and its arc4random and getentropy),
# and the few C library symbols the runtime (and a program's start-up code)
# asks under versions newer than the floor renamed (--wrap) to
# glibc-floor/glibc_floor.c (a program's also to glibc_floor_program.c),
# which reach the same functions under their first version. glibc-floor/check_glibc_floor.cmake checks the result.
#   quorin_glibc_floor(<target>)
#
# The floor the shipped Linux binaries keep (the jar's natives, the
# tarballs' quorin and SQLite extension): README, docs/install.md and
# docs/java.md state it.
set(QUORIN_GLIBC_FLOOR 2.18)
set(QUORIN_GLIBC_FLOOR_DIR "${CMAKE_CURRENT_LIST_DIR}/glibc-floor")

function(quorin_glibc_floor target)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc "LINKER:--gc-sections")
    target_sources(${target} PRIVATE "${QUORIN_GLIBC_FLOOR_DIR}/glibc_floor.c")
    set(_symbols __libc_single_threaded _dl_find_object pthread_once __pthread_key_create)
    get_target_property(_type ${target} TYPE)
    if(_type STREQUAL "EXECUTABLE")
        target_sources(${target} PRIVATE "${QUORIN_GLIBC_FLOOR_DIR}/glibc_floor_program.c")
        list(APPEND _symbols __libc_start_main pthread_create pthread_join pthread_sigmask fstat)
        target_link_options(${target} PRIVATE "LINKER:--push-state,--no-as-needed"
                                              "-l:libpthread.so.0" "LINKER:--pop-state")
    endif()
    foreach(_symbol IN LISTS _symbols)
        target_link_options(${target} PRIVATE "LINKER:--wrap=${_symbol}")
    endforeach()
endfunction()
