# The version macros written in the public header against the file VERSION
# and the other places that carry the version: the CMake package's version
# file, the pkg-config file and, on Windows, the DLL's version resource.
# Those are written from project(VERSION), which is VERSION's; this checks
# that none has been written another way, and that the header was brought
# up to date with VERSION.
#   cmake -DHEADER=<algorithm-quorin.h> [-DVERSION_FILE=<VERSION>] [-DPKG_CONFIG_FILE=<.pc>]
#         [-DCONFIG_VERSION_FILE=<...-config-version.cmake>]
#         [-DLIBRARY=<file.dll> -DOBJDUMP=<objdump> -DPRODUCT=<name>]
#         -P check_version.cmake
cmake_minimum_required(VERSION 3.25)

file(READ "${HEADER}" header)
foreach(part MAJOR MINOR PATCH)
    if(NOT header MATCHES "#define ALGORITHM_QUORIN_VERSION_${part} ([0-9]+)\n")
        message(FATAL_ERROR "${HEADER} defines no ALGORITHM_QUORIN_VERSION_${part}")
    endif()
    set(${part} "${CMAKE_MATCH_1}")
endforeach()
set(VERSION "${MAJOR}.${MINOR}.${PATCH}")
if(MINOR GREATER 99 OR PATCH GREATER 99)
    message(FATAL_ERROR "${VERSION}: ALGORITHM_QUORIN_VERSION holds minor and patch below 100 only")
endif()

set(problems)
if(VERSION_FILE)
    file(STRINGS "${VERSION_FILE}" text LIMIT_COUNT 1)
    if(NOT text STREQUAL VERSION)
        list(APPEND problems "${VERSION_FILE}: '${text}' (write it into the header's macros)")
    endif()
endif()
if(CONFIG_VERSION_FILE)
    file(READ "${CONFIG_VERSION_FILE}" text)
    if(NOT text MATCHES "set\\(PACKAGE_VERSION \"([^\"]*)\"\\)" OR NOT CMAKE_MATCH_1 STREQUAL VERSION)
        list(APPEND problems "${CONFIG_VERSION_FILE}: PACKAGE_VERSION is '${CMAKE_MATCH_1}'")
    endif()
endif()
if(PKG_CONFIG_FILE)
    file(READ "${PKG_CONFIG_FILE}" text)
    if(NOT text MATCHES "\nVersion: ([^\n]*)\n" OR NOT CMAKE_MATCH_1 STREQUAL VERSION)
        list(APPEND problems "${PKG_CONFIG_FILE}: Version is '${CMAKE_MATCH_1}'")
    endif()
endif()
if(problems)
    list(JOIN problems "\n  " problems)
    message(FATAL_ERROR "the header says ${VERSION}, but:\n  ${problems}")
endif()

if(LIBRARY)
    include(${CMAKE_CURRENT_LIST_DIR}/check_version_resource.cmake)
endif()
message(STATUS "version ${VERSION} in the header and every package file")
