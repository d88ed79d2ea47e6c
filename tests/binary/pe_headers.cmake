# A Windows DLL's headers as the toolchain's objdump prints them, for the
# checks that read its export directory, imports and entry point. Usable from
# a script (cmake -P).

# Sets <out> to the lines of `objdump -p <dll>`, one list element a line (a
# semicolon in a line becomes a comma).
function(quorin_pe_header_lines out objdump dll)
    execute_process(
        COMMAND "${objdump}" -p "${dll}"
        OUTPUT_VARIABLE headers
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${objdump} -p failed on ${dll}")
    endif()
    string(REPLACE ";" "," headers "${headers}")
    string(REPLACE "\n" ";" lines "${headers}")
    set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# Sets <out> to the names in the export directory, from those lines.
function(quorin_pe_export_names out lines)
    set(names)
    set(in_names_table FALSE)
    foreach(line IN LISTS lines)
        if(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
            set(in_names_table TRUE)
        elseif(in_names_table AND line MATCHES "^\t\\[ *[0-9]+\\] (.+)$")
            list(APPEND names "${CMAKE_MATCH_1}")
        else()
            set(in_names_table FALSE)
        endif()
    endforeach()
    set(${out} ${names} PARENT_SCOPE)
endfunction()
