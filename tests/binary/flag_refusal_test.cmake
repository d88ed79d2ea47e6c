# Which compiler flags cmake/FloatingPoint.cmake refuses at configure time:
# one row per flag set, given in one of the variables it reads, with the
# answer expected. The module runs as a script, as it runs on configure.
#   cmake -DMODULE=<cmake/FloatingPoint.cmake> -P flag_refusal_test.cmake
cmake_policy(VERSION 3.25)

set(refused
    "CMAKE_CXX_FLAGS=-ffast-math" "CMAKE_C_FLAGS=-O2 -Ofast" "CMAKE_CXX_FLAGS=-funsafe-math-optimizations"
    "CMAKE_CXX_FLAGS_RELEASE=-O3 -fassociative-math"
    "CMAKE_CXX_FLAGS=/fp:fast" "CMAKE_CXX_FLAGS=-fp:fast" "CMAKE_CXX_FLAGS=/O2 /fp:contract"
    "CMAKE_CXX_FLAGS_DEBUG=/fp:contract /Zi"
    "CMAKE_CXX_FLAGS=-mfpmath=387" "CMAKE_C_FLAGS=-m32 -mfpmath=387 -O2" "CMAKE_CXX_FLAGS=-mfpmath=sse,387"
    "CMAKE_CXX_FLAGS=-mfpmath=387+sse" "CMAKE_CXX_FLAGS_RELEASE=-mfpmath=both")
set(accepted
    "CMAKE_CXX_FLAGS=" "CMAKE_CXX_FLAGS=-O3 -march=native" "CMAKE_CXX_FLAGS=-m32 -msse2 -mfpmath=sse"
    "CMAKE_CXX_FLAGS=-fno-fast-math -ffp-contract=off" "CMAKE_CXX_FLAGS=/fp:precise"
    "CMAKE_CXX_FLAGS=/fp:strict /arch:SSE2")

set(wrong)
foreach(answer IN ITEMS refused accepted)
    foreach(row IN LISTS ${answer})
        execute_process(
            COMMAND ${CMAKE_COMMAND} "-D${row}" -P "${MODULE}"
            RESULT_VARIABLE status
            OUTPUT_VARIABLE output
            ERROR_VARIABLE output)
        if(answer STREQUAL "refused" AND (status EQUAL 0 OR NOT output MATCHES "Remove the flag|remove the flag"))
            list(APPEND wrong "${row}: accepted, expected refused")
        elseif(answer STREQUAL "accepted" AND NOT status EQUAL 0)
            string(STRIP "${output}" output)
            list(APPEND wrong "${row}: refused, expected accepted: ${output}")
        endif()
    endforeach()
endforeach()
if(wrong)
    list(JOIN wrong "\n  " wrong)
    message(FATAL_ERROR "floating-point flag refusal:\n  ${wrong}")
endif()
message(STATUS "every flag set refused or accepted as expected")
