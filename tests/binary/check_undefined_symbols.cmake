# The library's undefined dynamic symbols are what it calls in other
# libraries. Pure scalar formulas need almost nothing, so the list is short:
# anything else (operator new or malloc, stdio, a static-initialisation
# guard, a C++ runtime function) means a call crept in that the library
# promises not to make.
#   cmake -DNM=<nm> -DLIBRARY=<file> -P check_undefined_symbols.cmake
cmake_minimum_required(VERSION 3.25)

set(allowed
    floor                       # getBMI, where the compiler calls it
    __aeabi_l2d                 # 32-bit ARM: 64-bit int to double (getBodyAge's bounds),
                                # libgcc's correctly rounded conversion; no VFP instruction does it
    __cxa_finalize              # the shared object's own teardown
    __gmon_start__ _ITM_deregisterTMCloneTable _ITM_registerTMCloneTable  # weak start-up hooks
)

include(${CMAKE_CURRENT_LIST_DIR}/expected_exports.cmake)
quorin_dynamic_symbols(lines --undefined-only)
set(undefined)
set(unexpected)
foreach(line IN LISTS lines)
    # "                 U floor@GLIBC_2.2.5" or "w __gmon_start__"
    if(line MATCHES "^ *[Uw] +([^ @]+)")
        list(APPEND undefined "${CMAKE_MATCH_1}")
        list(FIND allowed "${CMAKE_MATCH_1}" at)
        if(at EQUAL -1)
            list(APPEND unexpected "${CMAKE_MATCH_1}")
        endif()
    endif()
endforeach()

if(unexpected)
    list(JOIN unexpected ", " unexpected)
    message(FATAL_ERROR "${LIBRARY} calls what it must not: ${unexpected}")
endif()
message(STATUS "undefined symbols, all allowed: ${undefined}")
