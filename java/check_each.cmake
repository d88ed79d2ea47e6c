# Runs one check script on each of several files, every one of them, and
# fails if any failed:
#   cmake -DCHECK=<check script> -DLIBRARIES=<file;file...> [-D<name>=<value> the check reads]
#         -DOBJDUMP=<objdump> -P check_each.cmake
cmake_minimum_required(VERSION 3.25)

set(failed)
foreach(library IN LISTS LIBRARIES)
    if(NOT EXISTS "${library}")
        list(APPEND failed "${library} (missing)")
        continue()
    endif()
    execute_process(COMMAND "${CMAKE_COMMAND}" -DOBJDUMP=${OBJDUMP} -DLIBRARY=${library} -P "${CHECK}"
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        list(APPEND failed "${library}")
    endif()
endforeach()
if(failed)
    list(JOIN failed "\n  " failed)
    message(FATAL_ERROR "${CHECK} failed on:\n  ${failed}")
endif()
