# Reads the built library's dynamic symbol table with the toolchain's nm and
# fails unless it defines exactly the figures of src/exports.list.
#   cmake -DNM=<nm> -DLIBRARY=<file> -P check_exports.cmake
include(${CMAKE_CURRENT_LIST_DIR}/expected_exports.cmake)

quorin_dynamic_symbols(lines --defined-only)
set(exported)
foreach(line IN LISTS lines)
    # "<address> <type> <name>"; versioning nodes (type A) are not symbols.
    if(line MATCHES "^[0-9a-fA-F]* +([^A ]) +([^ @]+)")
        list(APPEND exported "${CMAKE_MATCH_2}")
    endif()
endforeach()

quorin_compare_exports(difference ${exported})
if(difference)
    message(FATAL_ERROR "${LIBRARY}: ${difference}")
endif()
message(STATUS "exports: ${exported}")
