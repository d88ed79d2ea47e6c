# Holds an Android JNI library to what Android's loader and the Play store
# ask of it, from llvm-readelf's view of the file:
#   cmake -DREADELF=llvm-readelf -DLIBRARY=<.so> -DMACHINE=<e_machine as readelf names it>
#         -P check_library.cmake
# - the ABI's ELF machine;
# - needs no library but libc.so, libm.so, libdl.so and liblog.so, which
#   every Android system has, and names itself (DT_SONAME);
# - every LOAD segment aligned for 16 KB pages (or more);
# - a GNU hash table and a SysV one (loaders before API 23 read only DT_HASH);
# - no text relocations, and a non-executable stack;
# - exports only the Java_org_algorithmquorin_Quorin_* and _Report_* entry
#   points and NativeLibrary's version, Report's among them.
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${READELF} --file-header --program-headers --dynamic --dyn-syms --wide ${LIBRARY}
                OUTPUT_VARIABLE elf RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${READELF} failed on ${LIBRARY}")
endif()
set(problems)

if(NOT elf MATCHES "Machine: +${MACHINE}\n")
    string(REGEX MATCH "Machine: +[^\n]*" found "${elf}")
    list(APPEND problems "not ${MACHINE}: ${found}")
endif()

string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[([^]]+)\\]" needed "${elf}")
foreach(entry IN LISTS needed)
    string(REGEX REPLACE ".*\\[([^]]+)\\]" "\\1" name "${entry}")
    if(NOT name MATCHES "^(libc|libm|libdl|liblog)\\.so$")
        list(APPEND problems "needs ${name}, which not every Android system has")
    endif()
endforeach()
if(NOT elf MATCHES "\\(SONAME\\)[^\n]*\\[libalgorithm-quorin-jni\\.so\\]")
    list(APPEND problems "no DT_SONAME libalgorithm-quorin-jni.so")
endif()

string(REGEX MATCHALL "\n +LOAD [^\n]*" loads "${elf}")
if(NOT loads)
    list(APPEND problems "no LOAD segment")
endif()
foreach(load IN LISTS loads)
    string(REGEX MATCH "0x[0-9a-f]+$" align "${load}")
    math(EXPR align "${align}" OUTPUT_FORMAT DECIMAL)
    if(align LESS 16384)
        string(STRIP "${load}" load)
        list(APPEND problems "LOAD segment aligned to ${align} bytes, less than 16 KB: ${load}")
    endif()
endforeach()

foreach(tag GNU_HASH HASH)
    if(NOT elf MATCHES "\\(${tag}\\)")
        list(APPEND problems "no DT_${tag}")
    endif()
endforeach()
if(elf MATCHES "\\(TEXTREL\\)" OR elf MATCHES "\\(FLAGS\\)[^\n]*TEXTREL")
    list(APPEND problems "text relocations")
endif()
if(NOT elf MATCHES "GNU_STACK[^\n]* RW  ")
    list(APPEND problems "no non-executable GNU_STACK")
endif()

# Defined dynamic symbols: "Num: Value Size Type Bind Vis Ndx Name".
string(REGEX MATCHALL "\n +[0-9]+: [0-9a-f]+ +[0-9]+ [A-Z]+ +(GLOBAL|WEAK) +[A-Z]+ +[0-9]+ [^\n]*" defined "${elf}")
set(entry_points 0)
foreach(symbol IN LISTS defined)
    string(REGEX REPLACE ".* " "" name "${symbol}")
    if(name MATCHES "^Java_org_algorithmquorin_(Quorin|Report)_[A-Za-z]+$")
        math(EXPR entry_points "${entry_points} + 1")
        if(name STREQUAL "Java_org_algorithmquorin_Report_run")
            set(report ON)
        endif()
    elseif(name STREQUAL "Java_org_algorithmquorin_NativeLibrary_version")
    else()
        list(APPEND problems "exports ${name}")
    endif()
endforeach()
if(entry_points EQUAL 0)
    list(APPEND problems "exports no entry point")
endif()
if(NOT report)
    list(APPEND problems "exports no Java_org_algorithmquorin_Report_run: no report")
endif()

if(problems)
    list(JOIN problems "\n  " problems)
    message(FATAL_ERROR "${LIBRARY}:\n  ${problems}")
endif()
message(STATUS "${LIBRARY}: ${MACHINE}, ${entry_points} entry points with the report's, 16 KB pages, GNU and SysV hash")
