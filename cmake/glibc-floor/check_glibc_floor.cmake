# A Linux binary (a JNI library, the tarballs' quorin and SQLite extension)
# loads on every glibc since FLOOR: no symbol it needs is of a newer GLIBC_
# version (readelf -V: the version needs), and it needs no library but the
# C library's (libc.so.6, libm.so.6, libpthread.so.0 and the loader) and
# those named in ALSO_NEEDED, the C++ runtime being linked in.
#   cmake -DREADELF=readelf -DLIBRARY=<.so or program> -DFLOOR=2.18
#         [-DALSO_NEEDED=<names>] -P check_glibc_floor.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${READELF}" -V -d --wide "${LIBRARY}" OUTPUT_VARIABLE out RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${READELF} failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "Name: GLIBC_[0-9.]+" versions "${out}")
if(NOT versions)
    message(FATAL_ERROR "${LIBRARY}: no GLIBC_ version needed at all; is this a glibc library?")
endif()
set(problems)
set(newest 0)
foreach(entry IN LISTS versions)
    string(REPLACE "Name: GLIBC_" "" version "${entry}")
    if(version VERSION_GREATER FLOOR)
        list(APPEND problems "needs GLIBC_${version}, newer than the floor ${FLOOR}")
    endif()
    if(version VERSION_GREATER newest)
        set(newest ${version})
    endif()
endforeach()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]]+\\]" needed "${out}")
foreach(entry IN LISTS needed)
    string(REGEX REPLACE ".*\\[([^]]+)\\]" "\\1" name "${entry}")
    if(NOT name MATCHES "^(libc\\.so\\.6|libm\\.so\\.6|libpthread\\.so\\.0|ld-linux[-a-z0-9_]*\\.so\\.[0-9]+)$"
       AND NOT name IN_LIST ALSO_NEEDED)
        list(APPEND problems "needs ${name}")
    endif()
endforeach()
if(problems)
    list(REMOVE_DUPLICATES problems)
    list(JOIN problems "\n  " problems)
    message(FATAL_ERROR "${LIBRARY}:\n  ${problems}")
endif()
message(STATUS "${LIBRARY}: newest symbol version GLIBC_${newest}, floor ${FLOOR}")
