# The library's whole dynamic interface, for the scripts that read a built
# library's symbol table: the figures of src/exports.list and nothing else.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ExportList.cmake)
quorin_read_export_list(${CMAKE_CURRENT_LIST_DIR}/../../src/exports.list)
set(QUORIN_EXPECTED_EXPORTS ${QUORIN_EXPORT_NAMES})

# Sets <out> to a one-line account of how the names in <exported> differ
# from the listed ones, or to "" when they are exactly those.
function(quorin_compare_exports out)
    set(exported ${ARGN})
    set(expected ${QUORIN_EXPECTED_EXPORTS})
    list(SORT exported)
    list(SORT expected)
    set(difference "")
    if(NOT exported STREQUAL expected)
        set(extra ${exported})
        list(REMOVE_ITEM extra ${expected})
        set(missing ${expected})
        list(REMOVE_ITEM missing ${exported})
        list(JOIN extra ", " extra)
        list(JOIN missing ", " missing)
        set(difference "exports differ: unexpected '${extra}', missing '${missing}'")
    endif()
    set(${out} "${difference}" PARENT_SCOPE)
endfunction()

# Sets <out> to the lines of `nm -D <option>` on LIBRARY, with the nm in NM.
function(quorin_dynamic_symbols out option)
    execute_process(
        COMMAND "${NM}" -D ${option} "${LIBRARY}"
        OUTPUT_VARIABLE table
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
    endif()
    string(REPLACE "\n" ";" lines "${table}")
    set(${out} "${lines}" PARENT_SCOPE)
endfunction()
