# The library's whole dynamic interface, for the scripts that read a built
# library's symbol table: the thirteen figures and nothing else.
set(QUORIN_EXPECTED_EXPORTS getBFR getBM getBMI getBMR getBodyAge getHeight getPP getROM getROSM
                            getSFR getUVI getVWC getVWCOFPC)

# Sets <out> to a one-line account of how the names in <exported> differ
# from the thirteen, or to "" when they are exactly those.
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
