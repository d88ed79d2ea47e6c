# What a build of the library's source outside CMake needs (the Python
# package's setup.py), written by the same code that writes it in a CMake
# build:
#
#   cmake -DOUTPUT_DIR=<dir> -DCOMPILER=gnu|msvc -DPOINTER_SIZE=<bytes>
#         -DPROCESSOR=<machine> -P cmake/write-build-files.cmake
#
# writes into <dir>:
#   exports.json                 the exports, their comments and the version
#   algorithm-quorin-version.h   the public header's version macros
#   floating-point-flags         the evaluation flags for that compiler and
#                                target, one a line
cmake_minimum_required(VERSION 3.25)
foreach(variable OUTPUT_DIR COMPILER POINTER_SIZE PROCESSOR)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "write-build-files.cmake: -D${variable}=... is missing")
    endif()
endforeach()
get_filename_component(_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
include("${CMAKE_CURRENT_LIST_DIR}/ExportList.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/FloatingPointFlags.cmake")

file(STRINGS "${_root}/VERSION" PROJECT_VERSION LIMIT_COUNT 1)
string(REPLACE "." ";" _parts "${PROJECT_VERSION}")
list(GET _parts 0 PROJECT_VERSION_MAJOR)
list(GET _parts 1 PROJECT_VERSION_MINOR)
list(GET _parts 2 PROJECT_VERSION_PATCH)
configure_file("${_root}/include/algorithm-quorin-version.h.in"
               "${OUTPUT_DIR}/algorithm-quorin-version.h" @ONLY)

quorin_write_exports_json("${_root}/src/exports.list" "${_root}/include/algorithm-quorin.h"
                          "${PROJECT_VERSION}" "${OUTPUT_DIR}/exports.json")

quorin_floating_point_flags(_flags "${COMPILER}" "${POINTER_SIZE}" "${PROCESSOR}")
list(JOIN _flags "\n" _flags)
file(WRITE "${OUTPUT_DIR}/floating-point-flags" "${_flags}\n")
