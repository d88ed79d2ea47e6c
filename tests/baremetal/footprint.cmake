# What the library takes on a microcontroller, as firmware developers ask
# for it: the flash its code and constants take (text), and the largest
# stack frame of any export, from the compiler's -fstack-usage report (the
# function's own frame; libgcc's routines and floor add their own). Fails
# if the archive holds writable data (the library keeps no state) or an
# export's frame is not of a fixed size.
#   cmake -DSIZE=<size> -DLIBRARY=<archive> -DOBJECT=<the library's object>
#         -P footprint.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ExportList.cmake)
quorin_read_export_list("${QUORIN_EXPORT_LIST}")

execute_process(COMMAND "${SIZE}" -t "${LIBRARY}" OUTPUT_VARIABLE sizes RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT sizes MATCHES "\n *([0-9]+)[ \t]+([0-9]+)[ \t]+([0-9]+)[ \t]+[0-9]+[ \t]+[0-9a-f]+[ \t]+\\(TOTALS\\)")
    message(FATAL_ERROR "${SIZE} -t ${LIBRARY} gave no totals:\n${sizes}")
endif()
set(text ${CMAKE_MATCH_1})
math(EXPR writable "${CMAKE_MATCH_2} + ${CMAKE_MATCH_3}")
if(NOT writable EQUAL 0)
    message(FATAL_ERROR "${LIBRARY} holds ${writable} bytes of data or bss:\n${sizes}")
endif()

# GCC writes the report beside the object: x.cpp.obj -> x.cpp.su.
string(REGEX REPLACE "\\.[^.]+$" ".su" report "${OBJECT}")
file(STRINGS "${report}" lines)
set(largest -1)
set(seen 0)
foreach(line IN LISTS lines)
    # GCC: .../algorithm-quorin.cpp:98:19:double getBFR(int, double, int, int)	16	static
    # Clang: .../algorithm-quorin.cpp:98:getBFR	16	static
    if(line MATCHES "[ :](get[A-Za-z]+)(\\([^)]*\\))?\t([0-9]+)\t([a-z,]+)$")
        set(name ${CMAKE_MATCH_1})
        set(frame ${CMAKE_MATCH_3})
        set(kind ${CMAKE_MATCH_4})
        if(NOT name IN_LIST QUORIN_EXPORT_NAMES)
            continue()
        endif()
        math(EXPR seen "${seen} + 1")
        if(NOT kind STREQUAL "static")
            message(FATAL_ERROR "${name}'s stack frame is '${kind}', not of a fixed size")
        endif()
        if(frame GREATER largest)
            set(largest ${frame})
            set(largest_name ${name})
        endif()
    endif()
endforeach()
list(LENGTH QUORIN_EXPORT_NAMES exports)
if(NOT seen EQUAL exports)
    message(FATAL_ERROR "${report} reports ${seen} of the ${exports} exports")
endif()
message(STATUS "footprint: text ${text} bytes, no data; largest stack frame ${largest} bytes (${largest_name})")
