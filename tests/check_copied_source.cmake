# Someone copies src/algorithm-quorin.cpp into a build of their own, with
# none of our flags. Compiles it that way, alone, with a compiler (Clang or
# GCC) and flags that fuse (-O3 -march=native -mfma on x86-64, a firmware
# build's -mcpu=cortex-m7 ... -O2), and fails if the object holds a fused
# multiply-add: the file's own pragmas must keep contraction off. To show
# that the pragmas are what does it, the same file without them must fuse
# in the same build.
#   cmake -DCOMPILER=<clang++|g++> -DOBJDUMP=<objdump> -DSOURCE_DIR=<project>
#         "-DINCLUDES=<the library's include folders>" -DWORK_DIR=<scratch folder>
#         "-DFLAGS=-O3;-march=native;..." -P check_copied_source.cmake
include(${CMAKE_CURRENT_LIST_DIR}/machine_code.cmake)

set(source "${SOURCE_DIR}/src/algorithm-quorin.cpp")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(READ "${source}" text)
# Every compiler's contraction pragma: the standard one (Clang), MSVC's and
# GCC's optimize pragma.
set(pragmas "#pragma STDC FP_CONTRACT OFF" "#pragma fp_contract(off)"
            "#pragma GCC optimize(\"fp-contract=off\")")
set(without_pragma "${text}")
foreach(pragma IN LISTS pragmas)
    string(FIND "${text}" "${pragma}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${source} holds no '${pragma}'")
    endif()
    string(REPLACE "${pragma}" "" without_pragma "${without_pragma}")
endforeach()
file(WRITE "${WORK_DIR}/without-pragma.cpp" "${without_pragma}")
set(include_flags)
foreach(dir IN LISTS INCLUDES)
    list(APPEND include_flags -I "${dir}")
endforeach()

# Sets <out> to the number of fused instructions in <file> compiled alone.
function(fused_in file out)
    get_filename_component(name "${file}" NAME_WE)
    set(object "${WORK_DIR}/${name}.o")
    execute_process(
        COMMAND "${COMPILER}" -std=c++17 ${FLAGS} ${include_flags} -c "${file}" -o "${object}"
        RESULT_VARIABLE status
        ERROR_VARIABLE errors)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${COMPILER} ${FLAGS} failed on ${file}:\n${errors}")
    endif()
    quorin_scan_machine_code("${OBJDUMP}" "${object}")
    list(LENGTH quorin_fused fused)
    list(LENGTH quorin_multiply multiplies)
    if(fused EQUAL 0 AND multiplies EQUAL 0)
        message(FATAL_ERROR "no floating-point multiply found in ${object}")
    endif()
    set(${out} ${fused} PARENT_SCOPE)
    set(found "${quorin_fused}" PARENT_SCOPE)
endfunction()

fused_in("${source}" as_shipped)
if(as_shipped GREATER 0)
    list(JOIN found "\n  " found)
    message(FATAL_ERROR "${COMPILER} ${FLAGS} fuses ${as_shipped} multiply-adds in ${source} "
                        "despite its pragmas:\n  ${found}")
endif()
fused_in("${WORK_DIR}/without-pragma.cpp" without)
if(without EQUAL 0)
    message(FATAL_ERROR "${COMPILER} ${FLAGS} fuses nothing even without the pragmas, so "
                        "this build cannot show what they do")
endif()
list(JOIN FLAGS " " flags)
message(STATUS "${COMPILER} ${flags}: no fused multiply-add with the pragmas, ${without} without them")
