# Makes the Windows zip with CPack, unpacks it into a scratch folder and
# uses it as a Windows developer would:
#  - the file list is exactly what the zip promises, and README-windows.txt
#    ends every line with CRLF;
#  - bin/quorin.exe runs from the zip under Wine and prints the same report
#    as the build's own;
#  - a C host (examples/sample-person.c) links against the Visual Studio
#    import library lib/<name>.lib, not MinGW's .dll.a, once with MinGW's ld
#    and once with lld when clang is there, and prints under Wine what the
#    build's own sample-person prints;
#  - the CMake package hands a toolchain whose import libraries are .lib
#    (Visual Studio's) the .lib, and MinGW the .dll.a;
#  - the .def file and the DLL's export directory name the same exports,
#    those of src/exports.list, and the shipped DLL's entry point only
#    reports success.
#   cmake -DCPACK=<cpack> -DCPACK_CONFIG=<CPackConfig.cmake> -DWORK_DIR=<dir>
#         -DWINE=<wine-run.sh> -DOBJDUMP=<objdump> -DC_COMPILER=<mingw gcc>
#         [-DCLANG=<clang>] -DHOST_SOURCE=<sample-person.c> -DHOST=<sample-person.exe>
#         -DQUORIN=<quorin.exe> -P check_windows_zip.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ExportList.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/package_checks.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../binary/pe_headers.cmake)

set(library libalgorithm-quorin-dastrelk_x64)
file(REMOVE_RECURSE "${WORK_DIR}")
run("${CPACK}" -G ZIP --config "${CPACK_CONFIG}" -B "${WORK_DIR}/out")
file(GLOB zip "${WORK_DIR}/out/*.zip")
list(LENGTH zip count)
if(NOT count EQUAL 1 OR NOT zip MATCHES "/algorithm-quorin-[0-9]+\\.[0-9]+\\.[0-9]+-windows-x64\\.zip$")
    message(FATAL_ERROR "expected one algorithm-quorin-<version>-windows-x64.zip, found '${zip}'")
endif()
# CPack puts everything in one folder named like the zip.
get_filename_component(top "${zip}" NAME)
string(REGEX REPLACE "\\.zip$" "" top "${top}")

file(MAKE_DIRECTORY "${WORK_DIR}/unpacked")
run("${CMAKE_COMMAND}" -E chdir "${WORK_DIR}/unpacked" "${CMAKE_COMMAND}" -E tar xf "${zip}")
set(root "${WORK_DIR}/unpacked/${top}")

quorin_check_file_list("${root}"
    REQUIRED
        "README-windows\\.txt"
        "bin/${library}\\.dll"
        "bin/quorin\\.exe"
        "bin/algorithm_quorin_sqlite\\.dll"
        "include/algorithm-quorin\\.h"
        "include/algorithm-quorin-version\\.h"
        "lib/${library}\\.def"
        "lib/${library}\\.lib"
        "lib/${library}\\.dll\\.a"
        "lib/cmake/algorithm-quorin/algorithm-quorin-config\\.cmake"
        "lib/cmake/algorithm-quorin/algorithm-quorin-config-version\\.cmake"
        "lib/cmake/algorithm-quorin/algorithm-quorin-targets\\.cmake"
        "lib/cmake/algorithm-quorin/algorithm-quorin-targets-[a-z]+\\.cmake"
        "lib/pkgconfig/algorithm-quorin\\.pc"
    OPTIONAL
        "share/man/man1/quorin\\.1(\\.gz)?")

file(READ "${root}/README-windows.txt" readme HEX)
if(readme MATCHES "^(..)*(0[^d]|[^0].)0a" OR NOT readme MATCHES "0d0a$")
    message(FATAL_ERROR "README-windows.txt ends a line without CRLF")
endif()

message(STATUS "quorin.exe from the zip")
set(report report --sex female --age 41 --height 163 --weight 58.5 --impedance 560)
run("${WINE}" "${QUORIN}" ${report})
set(expected "${run_output}")
run("${WINE}" "${root}/bin/quorin.exe" ${report})
if(NOT run_output STREQUAL expected)
    message(FATAL_ERROR "the zip's quorin.exe printed\n${run_output}\nthe build's printed\n${expected}")
endif()

message(STATUS "a C host linked against lib/${library}.lib")
run("${WINE}" "${HOST}")
set(expected "${run_output}")
set(linkers "MinGW ld")
if(CLANG)
    list(APPEND linkers "lld")
endif()
foreach(linker IN LISTS linkers)
    string(MAKE_C_IDENTIFIER "${linker}" exe)
    set(exe "${root}/bin/host-${exe}.exe")
    if(linker STREQUAL "lld")
        # clang's MinGW driver with lld; the GCC runtime comes from MinGW's GCC.
        execute_process(COMMAND "${C_COMPILER}" -print-libgcc-file-name
            OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
        get_filename_component(libgcc_dir "${libgcc}" DIRECTORY)
        set(compile "${CLANG}" --target=x86_64-w64-mingw32 -fuse-ld=lld "-L${libgcc_dir}")
    else()
        set(compile "${C_COMPILER}")
    endif()
    # The .lib is named as a file: no search path could find the .dll.a.
    run(${compile} -I "${root}/include" "${HOST_SOURCE}" "${root}/lib/${library}.lib" -o "${exe}")
    run("${WINE}" "${exe}")
    if(NOT run_output STREQUAL expected)
        message(FATAL_ERROR "host linked by ${linker} printed\n${run_output}\nexpected\n${expected}")
    endif()
    message(STATUS "  linked by ${linker}: same figures")
endforeach()

message(STATUS "the CMake package's import library, per toolchain")
file(WRITE "${WORK_DIR}/consumer/CMakeLists.txt" [=[
cmake_minimum_required(VERSION 3.25)
project(consumer ${LANGUAGES})
find_package(algorithm-quorin CONFIG REQUIRED)
get_target_property(configurations algorithm-quorin::algorithm-quorin IMPORTED_CONFIGURATIONS)
list(GET configurations 0 configuration)
get_target_property(implib algorithm-quorin::algorithm-quorin IMPORTED_IMPLIB_${configuration})
file(WRITE "${CMAKE_BINARY_DIR}/implib.txt" "${implib}")
]=])
# No C language: Windows' own platform defaults, whose import libraries are
# .lib as with Visual Studio; C with MinGW's GCC: .dll.a.
foreach(case "NONE;lib" "C;dll.a")
    list(GET case 0 languages)
    list(GET case 1 suffix)
    set(build "${WORK_DIR}/consumer/build-${languages}")
    run("${CMAKE_COMMAND}" -S "${WORK_DIR}/consumer" -B "${build}" -DCMAKE_SYSTEM_NAME=Windows
        "-DCMAKE_C_COMPILER=${C_COMPILER}" "-DLANGUAGES=${languages}" "-DCMAKE_PREFIX_PATH=${root}")
    file(READ "${build}/implib.txt" implib)
    if(NOT implib STREQUAL "${root}/lib/${library}.${suffix}")
        message(FATAL_ERROR "the CMake package gives a ${languages} project '${implib}', "
                            "not lib/${library}.${suffix}")
    endif()
    message(STATUS "  ${languages}: lib/${library}.${suffix}")
endforeach()

message(STATUS "the .def file and the DLL's exports")
file(STRINGS "${root}/lib/${library}.def" def_lines)
set(def_names)
set(in_exports FALSE)
foreach(line IN LISTS def_lines)
    if(line MATCHES "^EXPORTS$")
        set(in_exports TRUE)
    elseif(in_exports AND line MATCHES "^[ \t]+([A-Za-z_][A-Za-z0-9_]*)$")
        list(APPEND def_names "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^LIBRARY \"(.*)\"$")
        if(NOT CMAKE_MATCH_1 STREQUAL "${library}.dll")
            message(FATAL_ERROR "the .def names the library '${CMAKE_MATCH_1}'")
        endif()
    elseif(NOT line MATCHES "^[ \t]*(;.*)?$")
        message(FATAL_ERROR "the .def holds an unexpected line '${line}'")
    endif()
endforeach()
quorin_pe_header_lines(dll_headers "${OBJDUMP}" "${root}/bin/${library}.dll")
quorin_pe_export_names(dll_names "${dll_headers}")
quorin_read_export_list("${QUORIN_EXPORT_LIST}")
set(listed_names ${QUORIN_EXPORT_NAMES})
foreach(names IN ITEMS def_names dll_names listed_names)
    list(SORT ${names})
endforeach()
if(NOT def_names STREQUAL dll_names OR NOT def_names STREQUAL listed_names)
    message(FATAL_ERROR "exports differ:\n  .def: ${def_names}\n  DLL:  ${dll_names}\n"
                        "  src/exports.list: ${listed_names}")
endif()
list(LENGTH def_names count)
message(STATUS "  both name the ${count} exports of src/exports.list")

run("${CMAKE_COMMAND}" "-DOBJDUMP=${OBJDUMP}" "-DLIBRARY=${root}/bin/${library}.dll"
    -P "${CMAKE_CURRENT_LIST_DIR}/../binary/check_dll_entry.cmake")
