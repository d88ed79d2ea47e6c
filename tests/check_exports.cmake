# Reads the built library's dynamic symbol table with the toolchain's nm and
# fails unless it defines exactly the thirteen figures.
#   cmake -DNM=<nm> -DLIBRARY=<file> -P check_exports.cmake
set(expected getBFR getBM getBMI getBMR getBodyAge getHeight getPP getROM getROSM getSFR getUVI
             getVWC getVWCOFPC)

execute_process(
    COMMAND "${NM}" -D --defined-only "${LIBRARY}"
    OUTPUT_VARIABLE table
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()

string(REPLACE "\n" ";" lines "${table}")
set(exported)
foreach(line IN LISTS lines)
    # "<address> <type> <name>"; versioning nodes (type A) are not symbols.
    if(line MATCHES "^[0-9a-fA-F]* +([^A ]) +([^ @]+)")
        list(APPEND exported "${CMAKE_MATCH_2}")
    endif()
endforeach()
list(SORT exported)
list(SORT expected)

if(NOT exported STREQUAL expected)
    set(extra ${exported})
    list(REMOVE_ITEM extra ${expected})
    set(missing ${expected})
    list(REMOVE_ITEM missing ${exported})
    message(FATAL_ERROR "dynamic exports differ.\n  unexpected: ${extra}\n  missing: ${missing}")
endif()
message(STATUS "exports: ${exported}")
