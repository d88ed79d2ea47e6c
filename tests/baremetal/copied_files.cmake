# A firmware project copies the formulas (src/algorithm-quorin.cpp and
# include/algorithm-quorin.h) and the self-check (its .c and .h) into its
# own build and compiles them with its own flags: no include folder, no
# definition, no flag of ours, the compiler's own language standard. This
# does that with one flag set and asserts what must come of it:
#
#   EXPECT=refused      the formulas file does not compile, and the compiler's
#                       message matches REFUSAL (it names the flag)
#   EXPECT=exact        it compiles, the self-check passes and every call of
#                       the reference vectors gives the reference bits, on
#                       the board under qemu-system
#   EXPECT=self-check   it compiles, some calls give other bits, and the
#                       self-check fails (with FAULT when that is set)
#   EXPECT=consistent   it compiles, and the self-check fails (with FAULT)
#                       if and only if some calls give other bits
#
# Whatever compiles must also leave the unwinder out of the program: the
# copied files are compiled without -fno-exceptions, our test program with.
#
# PLANT=<text>[&<text>...] first removes every line of the copied formulas
# that holds one of the texts (a guard taken out), to show that the check
# catches it.
# FPU=<mode> sets the board's FPU so first (tests/baremetal/fpu.hpp).
# DIFFERING_LINES=<file> writes there the numbers of the vector file's lines
# whose calls give other bits (how the self-check's rows were chosen); with
# EXPECT=any nothing else is asserted.
#
#   cmake -DCXX_COMPILER=<c++> -DC_COMPILER=<cc> "-DTARGET_FLAGS=<cpu flags>" "-DFLAGS=<the set>"
#         "-DLINK_FLAGS=<C library folders>" "-DHARNESS=<test program objects>"
#         "-DBOARD_LINK=<-T link.ld ...>" "-DQEMU=<qemu-system command>" -DVECTORS=<folder>
#         -DSOURCE_DIR=<project> -DWORK_DIR=<scratch> -DEXPECT=... [-DREFUSAL=<regex>]
#         [-DFAULT=<self-check name>] [-DPLANT=<text>&...] [-DFPU=<mode>]
#         [-DDIFFERING_LINES=<file>] [-DNM=<nm>] -P copied_files.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/copy")
foreach(file src/algorithm-quorin.cpp src/algorithm-quorin-self-check.c
             include/algorithm-quorin.h include/algorithm-quorin-self-check.h)
    file(COPY "${SOURCE_DIR}/${file}" DESTINATION "${WORK_DIR}/copy")
endforeach()
set(formulas "${WORK_DIR}/copy/algorithm-quorin.cpp")
string(REPLACE "&" ";" PLANT "${PLANT}")
foreach(guard IN LISTS PLANT)
    if(guard STREQUAL "")
        message(FATAL_ERROR "PLANT holds an empty text")
    endif()
    file(READ "${formulas}" text)
    string(REGEX REPLACE "([][+.*?()^$|\\])" "\\\\\\1" pattern "${guard}")
    string(REGEX MATCHALL "[^\n]*${pattern}[^\n]*\n" removed "${text}")
    if(NOT removed)
        message(FATAL_ERROR "no line of the formulas holds '${guard}'")
    endif()
    string(REGEX REPLACE "[^\n]*${pattern}[^\n]*\n" "" text "${text}")
    file(WRITE "${formulas}" "${text}")
endforeach()
list(JOIN FLAGS " " flag_text)
set(label "${flag_text}")
if(PLANT)
    list(JOIN PLANT "', '" planted)
    set(label "${flag_text}, without the lines holding '${planted}'")
endif()
if(FPU)
    string(APPEND label ", FPU ${FPU}")
endif()

# A float ABI in the flag set takes the place of the CPU's.
set(flag_abi)
foreach(flag IN LISTS FLAGS)
    if(flag MATCHES "^-mfloat-abi=")
        set(flag_abi "${flag}")
    endif()
endforeach()
if(flag_abi)
    list(FILTER TARGET_FLAGS EXCLUDE REGEX "^-mfloat-abi=")
endif()

function(compile compiler source object out_status out_errors)
    execute_process(
        COMMAND "${compiler}" ${TARGET_FLAGS} ${FLAGS} -c "${source}" -o "${object}"
        WORKING_DIRECTORY "${WORK_DIR}/copy"
        RESULT_VARIABLE status ERROR_VARIABLE errors OUTPUT_VARIABLE output)
    set(${out_status} "${status}" PARENT_SCOPE)
    set(${out_errors} "${output}${errors}" PARENT_SCOPE)
endfunction()

compile("${CXX_COMPILER}" "${formulas}" "${WORK_DIR}/formulas.o" status errors)
if(EXPECT STREQUAL "refused")
    if(status EQUAL 0)
        message(FATAL_ERROR "${label}: the formulas compiled, but must be refused")
    endif()
    if(NOT errors MATCHES "${REFUSAL}")
        message(FATAL_ERROR "${label}: refused, but the message does not name the flag "
                            "('${REFUSAL}'):\n${errors}")
    endif()
    string(REGEX MATCH "error: [^\n]*${REFUSAL}[^\n]*" said "${errors}")
    string(STRIP "${said}" said)
    message(STATUS "${label}: refused: ${said}")
    return()
endif()
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${label}: the formulas do not compile:\n${errors}")
endif()
compile("${C_COMPILER}" "${WORK_DIR}/copy/algorithm-quorin-self-check.c" "${WORK_DIR}/self-check.o"
        status errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${label}: the self-check does not compile:\n${errors}")
endif()

set(program "${WORK_DIR}/vectors.elf")
execute_process(
    COMMAND "${C_COMPILER}" ${TARGET_FLAGS} ${FLAGS} ${HARNESS} "${WORK_DIR}/formulas.o"
            "${WORK_DIR}/self-check.o" ${BOARD_LINK} ${LINK_FLAGS} -lm -lc -o "${program}"
    RESULT_VARIABLE status ERROR_VARIABLE errors OUTPUT_VARIABLE output)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${label}: the test program does not link:\n${output}${errors}")
endif()

# No unwinding: neither the copied files' own tables nor the unwinder they
# would pull in.
if(NM)
    execute_process(COMMAND "${NM}" "${program}" OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${NM} failed on ${program}")
    endif()
    string(REGEX MATCHALL "[ \t](_Unwind_[A-Za-z_]+|__aeabi_unwind_cpp_pr[0-9]|__gxx_personality_v0|__cxa_[a-z_]+)\n"
           unwinding "${symbols}")
    if(unwinding)
        string(REPLACE "\n" "" unwinding "${unwinding}")
        message(FATAL_ERROR "${label}: the program holds the unwinder:${unwinding}")
    endif()
endif()

set(run_words)
set(words)
if(DIFFERING_LINES)
    list(APPEND words list)
endif()
if(FPU)
    list(APPEND words fpu=${FPU})
endif()
if(words)
    list(JOIN words " " words)
    set(run_words -append "${words}")
endif()
execute_process(
    COMMAND ${QEMU} -display none -monitor none -serial none
            -semihosting-config enable=on,target=native -kernel "${program}" ${run_words}
    WORKING_DIRECTORY "${VECTORS}"
    TIMEOUT 280
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
# (qemu writes what the program prints through semihosting to its standard error.)
if(NOT output MATCHES "self-check: ([^\n]*)\n")
    message(FATAL_ERROR "${label}: the board printed no self-check:\n${output}")
endif()
set(self_check "${CMAKE_MATCH_1}")
if(NOT output MATCHES "\n([0-9]+) calls, ([0-9]+) with other bits, ([0-9]+) lines not read\n")
    message(FATAL_ERROR "${label}: the board did not finish the vectors:\n${output}")
endif()
set(calls ${CMAKE_MATCH_1})
set(differing ${CMAKE_MATCH_2})
set(unread ${CMAKE_MATCH_3})
if(NOT unread EQUAL 0 OR calls EQUAL 0)
    message(FATAL_ERROR "${label}: ${calls} calls read, ${unread} lines not read:\n${output}")
endif()
set(outcome "${calls} calls, ${differing} with other bits; self-check ${self_check}")
if(DIFFERING_LINES)
    string(REGEX MATCHALL "differs: [0-9]+" lines "${output}")
    list(TRANSFORM lines REPLACE "differs: " "")
    list(JOIN lines "\n" lines)
    file(WRITE "${DIFFERING_LINES}" "${lines}\n")
endif()

if(EXPECT STREQUAL "exact")
    if(NOT differing EQUAL 0 OR NOT self_check STREQUAL "passed")
        message(FATAL_ERROR "${label}: must give the reference bits, gives ${outcome}:\n${output}")
    endif()
elseif(EXPECT STREQUAL "self-check")
    if(differing EQUAL 0)
        message(FATAL_ERROR "${label}: gives the reference bits (${outcome}), so this run "
                            "shows nothing of the self-check")
    endif()
    if(self_check STREQUAL "passed")
        message(FATAL_ERROR "${label}: ${outcome}: the self-check must fail")
    endif()
    if(FAULT AND NOT self_check STREQUAL FAULT)
        message(FATAL_ERROR "${label}: ${outcome}, but the self-check must name ${FAULT}")
    endif()
elseif(EXPECT STREQUAL "consistent")
    if(differing EQUAL 0 AND NOT self_check STREQUAL "passed")
        message(FATAL_ERROR "${label}: ${outcome}: the self-check must pass")
    endif()
    if(NOT differing EQUAL 0 AND self_check STREQUAL "passed")
        message(FATAL_ERROR "${label}: ${outcome}: the self-check must fail")
    endif()
    if(NOT differing EQUAL 0 AND FAULT AND NOT self_check STREQUAL FAULT)
        message(FATAL_ERROR "${label}: ${outcome}, but the self-check must name ${FAULT}")
    endif()
elseif(NOT EXPECT STREQUAL "any")
    message(FATAL_ERROR "EXPECT=${EXPECT}: not refused, exact, self-check, consistent or any")
endif()
message(STATUS "${label}: ${outcome}")
