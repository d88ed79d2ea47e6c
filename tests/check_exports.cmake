# Reads the built library's dynamic symbol table with the toolchain's nm and
# fails unless it defines exactly the thirteen figures, each under the
# library's symbol version (name@@ALGORITHM_QUORIN_1.0) when the table shows
# versions.
#   cmake -DNM=<nm> -DLIBRARY=<file> -P check_exports.cmake
include(${CMAKE_CURRENT_LIST_DIR}/expected_exports.cmake)

quorin_dynamic_symbols(lines --defined-only)
set(exported)
set(unversioned)
foreach(line IN LISTS lines)
    # "<address> <type> <name>[@@<version>]"; versioning nodes (type A) are
    # not symbols.
    if(line MATCHES "^[0-9a-fA-F]* +([^A ]) +([^ @]+)(@@?[^ ]*)?")
        list(APPEND exported "${CMAKE_MATCH_2}")
        if(NOT CMAKE_MATCH_3 STREQUAL "@@${QUORIN_SYMBOL_VERSION}")
            list(APPEND unversioned "${CMAKE_MATCH_2}${CMAKE_MATCH_3}")
        endif()
    endif()
endforeach()
if(unversioned)
    message(FATAL_ERROR "${LIBRARY}: not under the default version ${QUORIN_SYMBOL_VERSION}: ${unversioned}")
endif()

quorin_compare_exports(difference ${exported})
if(difference)
    message(FATAL_ERROR "${LIBRARY}: ${difference}")
endif()
message(STATUS "exports: ${exported}")
