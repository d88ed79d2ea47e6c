# Reads the DLL's headers and the code at its entry point with the
# toolchain's objdump, and fails unless loading the DLL runs nothing of its
# own beyond reporting success:
#  - the entry point's code, up to its first ret, only moves data between
#    registers and its stack frame and leaves 1 (TRUE) in eax: no call, no
#    jump, no other result;
#  - no TLS directory, so no TLS callbacks run before the entry point;
#  - the import table names no function at all (the formulas need none, so
#    no C runtime and no KERNEL32 function is bound at load).
#   cmake -DOBJDUMP=<objdump> -DLIBRARY=<file.dll> -P check_dll_entry.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/pe_headers.cmake)

# What the library may import, as "dll!function" (lower-case DLL name).
set(allowed_imports)

quorin_pe_header_lines(lines "${OBJDUMP}" "${LIBRARY}")

set(problems)
set(entry)
set(image_base)
set(imports)
set(dll)
foreach(line IN LISTS lines)
    if(line MATCHES "^AddressOfEntryPoint[ \t]+([0-9a-fA-F]+)$")
        set(entry "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^ImageBase[ \t]+([0-9a-fA-F]+)$")
        set(image_base "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^Entry 9 [0-9a-fA-F]+ ([0-9a-fA-F]+) Thread Storage Directory")
        if(NOT CMAKE_MATCH_1 MATCHES "^0+$")
            list(APPEND problems "has a TLS directory (its callbacks would run at load)")
        endif()
    elseif(line MATCHES "^\tDLL Name: (.+)$")
        string(TOLOWER "${CMAKE_MATCH_1}" dll)
    elseif(dll AND line MATCHES "^\t[0-9a-fA-F]+\t +[0-9]+ +([A-Za-z_][A-Za-z0-9_@?$]*)$")
        list(APPEND imports "${dll}!${CMAKE_MATCH_1}")
    endif()
endforeach()

foreach(import IN LISTS imports)
    if(NOT import IN_LIST allowed_imports)
        list(APPEND problems "imports ${import}")
    endif()
endforeach()

if(NOT entry OR NOT image_base OR entry MATCHES "^0+$")
    list(APPEND problems "no entry point found")
else()
    math(EXPR start "0x${image_base} + 0x${entry}" OUTPUT_FORMAT HEXADECIMAL)
    math(EXPR stop "${start} + 64" OUTPUT_FORMAT HEXADECIMAL)
    execute_process(
        COMMAND "${OBJDUMP}" -d --no-show-raw-insn --start-address=${start} --stop-address=${stop}
                "${LIBRARY}"
        OUTPUT_VARIABLE code
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${OBJDUMP} -d failed on ${LIBRARY}")
    endif()
    string(REPLACE ";" "," code "${code}")
    string(REPLACE "\n" ";" code_lines "${code}")
    set(instructions)
    set(returns_true FALSE)
    set(verdict "does not return within 64 bytes")
    foreach(line IN LISTS code_lines)
        if(NOT line MATCHES "^ *[0-9a-f]+:\t *([a-z][a-z0-9]*) *(.*)$")
            continue()
        endif()
        set(mnemonic "${CMAKE_MATCH_1}")
        set(operands "${CMAKE_MATCH_2}")
        string(STRIP "${mnemonic} ${operands}" instruction)
        list(APPEND instructions "${instruction}")
        if(mnemonic MATCHES "^ret")
            if(returns_true)
                set(verdict)
            else()
                set(verdict "does not return TRUE (1 in eax)")
            endif()
            break()
        elseif(NOT mnemonic MATCHES "^(push|pop|mov|movl|movq|sub|add|lea|leave|nop|endbr64)$")
            set(verdict "runs '${instruction}'")
            break()
        elseif(operands MATCHES "\\((%[a-z0-9]+)" AND NOT CMAKE_MATCH_1 MATCHES "^%[er](sp|bp)$")
            set(verdict "touches memory outside its frame: '${instruction}'")
            break()
        elseif(operands STREQUAL "$0x1,%eax")
            set(returns_true TRUE)
        elseif(operands MATCHES ",%[er]?ax$")
            # Anything else written to the result register after TRUE.
            set(returns_true FALSE)
        endif()
    endforeach()
    if(verdict)
        list(APPEND problems "entry point ${verdict}")
    endif()
    list(JOIN instructions "; " instructions)
endif()

if(problems)
    list(JOIN problems "\n  " problems)
    message(FATAL_ERROR "${LIBRARY}:\n  ${problems}\n  entry point code: ${instructions}")
endif()
if(NOT imports)
    set(imports "none")
endif()
message(STATUS "entry point at ${start}: ${instructions}; imports: ${imports}")
