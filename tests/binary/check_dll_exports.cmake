# Reads the DLL's export directory and import table with the toolchain's
# objdump. Fails unless the export directory names the DLL by its file name
# and lists exactly the figures of src/exports.list, and unless every imported DLL is
# one that Windows itself provides (no GCC runtime DLL to ship alongside).
#   cmake -DOBJDUMP=<objdump> -DLIBRARY=<file.dll> -P check_dll_exports.cmake
include(${CMAKE_CURRENT_LIST_DIR}/expected_exports.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/pe_headers.cmake)
# KERNEL32 and the C runtime: msvcrt, or the UCRT and its api-ms-win-* sets.
set(system_dll "^(kernel32|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+)\\.dll$")

quorin_pe_header_lines(lines "${OBJDUMP}" "${LIBRARY}")
quorin_pe_export_names(exported "${lines}")

get_filename_component(file_name "${LIBRARY}" NAME)
set(problems)
set(dll_name)
set(imported)
foreach(line IN LISTS lines)
    if(line MATCHES "^Name[ \t]+[0-9a-fA-F]+ (.+)$")
        set(dll_name "${CMAKE_MATCH_1}")
    endif()
    if(line MATCHES "^\tDLL Name: (.+)$")
        list(APPEND imported "${CMAKE_MATCH_1}")
    endif()
endforeach()

if(NOT dll_name STREQUAL file_name)
    list(APPEND problems "export directory names '${dll_name}', the file is '${file_name}'")
endif()

quorin_compare_exports(difference ${exported})
if(difference)
    list(APPEND problems "${difference}")
endif()

foreach(dll IN LISTS imported)
    string(TOLOWER "${dll}" lower)
    if(NOT lower MATCHES "${system_dll}")
        list(APPEND problems "imports ${dll}, which is not a Windows system DLL")
    endif()
endforeach()

if(problems)
    list(JOIN problems "\n  " problems)
    message(FATAL_ERROR "${LIBRARY}:\n  ${problems}")
endif()
message(STATUS "${dll_name} exports: ${exported}; imports: ${imported}")
