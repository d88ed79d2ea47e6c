# A database extension's dynamic symbol table defines what its database
# looks up and nothing else: none of the formulas, the report core or the
# C++ runtime.
#   cmake -DNM=<nm> -DMODULE=<file> "-DALLOWED=<regex>;<regex>..." -P check_module_symbols.cmake
execute_process(COMMAND ${NM} -D --defined-only ${MODULE}
    OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${NM} could not read ${MODULE}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(defined)
set(unexpected)
foreach(line IN LISTS lines)
    # "<address> <type> <name>[@<version>]"; versioning nodes (type A) are
    # not symbols.
    if(line MATCHES "^[0-9a-fA-F]* +([^A ]) +([^ @]+)")
        set(name "${CMAKE_MATCH_2}")
        list(APPEND defined "${name}")
        set(known OFF)
        foreach(pattern IN LISTS ALLOWED)
            if(name MATCHES "^(${pattern})$")
                set(known ON)
            endif()
        endforeach()
        if(NOT known)
            list(APPEND unexpected "${name}")
        endif()
    endif()
endforeach()
if(NOT defined)
    message(FATAL_ERROR "${MODULE}: no defined dynamic symbol at all")
endif()
if(unexpected)
    message(FATAL_ERROR "${MODULE}: defines more than its database needs: ${unexpected}")
endif()
list(LENGTH defined count)
message(STATUS "${MODULE}: ${count} symbols: ${defined}")
