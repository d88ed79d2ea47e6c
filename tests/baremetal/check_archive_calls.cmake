# What a static archive of the library leaves for the firmware's link to
# supply: floor (getBMI) from the C library, and the compiler's own run-time
# routines (libgcc's software doubles and conversions, __aeabi_* on Arm).
# Anything else (memcpy, malloc, a C++ runtime function, errno) means a
# call crept in that firmware would have to provide.
#   cmake -DNM=<nm> -DLIBRARY=<archive> -P check_archive_calls.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${NM}" --undefined-only "${LIBRARY}"
    OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(calls)
set(unexpected)
foreach(line IN LISTS lines)
    if(line MATCHES "^ *U +([^ ]+)$")
        set(name "${CMAKE_MATCH_1}")
        list(APPEND calls "${name}")
        # __aeabi_dmul, __muldf3, __floatsidf, __fixdfsi, __ltdf2, __floatdidf, ..
        if(NOT name STREQUAL "floor" AND NOT name MATCHES "^__aeabi_[a-z0-9]+$"
           AND NOT name MATCHES "^__[a-z]+(sf|df|si|di)[0-9]?$")
            list(APPEND unexpected "${name}")
        endif()
    endif()
endforeach()
if(unexpected)
    list(REMOVE_DUPLICATES unexpected)
    list(JOIN unexpected ", " unexpected)
    message(FATAL_ERROR "${LIBRARY} calls what firmware need not supply: ${unexpected}")
endif()
list(REMOVE_DUPLICATES calls)
list(JOIN calls ", " calls)
message(STATUS "calls, all allowed: ${calls}")
