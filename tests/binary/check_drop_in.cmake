# The drop-in taken the three ways its README names, each by a program of
# its own that runs the self-check and checks the version the header says
# against the file VERSION:
#   copy              its .cpp and .c compiled with nothing but the
#                     compilers' defaults, linked by the C compiler with -lm
#   add_subdirectory  a CMake project of its own (drop-in-consumer/)
#   FetchContent      the same project fetching the archive from a file://
#                     URL, with its SHA-256: no network
# The drop-in is the release set's archive (ARCHIVE), or, without one, its
# folder as drop-in/assemble.cmake writes it from this source tree, packed
# here for FetchContent.
#
#   cmake -DSOURCE_DIR=<project> -DWORK_DIR=<scratch> -DC_COMPILER=<cc>
#         -DCXX_COMPILER=<c++> -DGENERATOR=<generator> [-DARCHIVE=<drop-in .tar.gz>]
#         -P check_drop_in.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../run_checked.cmake)

file(STRINGS "${SOURCE_DIR}/VERSION" version LIMIT_COUNT 1)
set(name "algorithm-quorin-${version}-drop-in")
set(files CMakeLists.txt README.md algorithm-quorin-self-check.c algorithm-quorin-self-check.h
          algorithm-quorin.cpp algorithm-quorin.h)
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

if(ARCHIVE)
    file(ARCHIVE_EXTRACT INPUT "${ARCHIVE}" DESTINATION "${WORK_DIR}/unpacked")
    file(GLOB top RELATIVE "${WORK_DIR}/unpacked" "${WORK_DIR}/unpacked/*")
    if(NOT top STREQUAL name)
        message(FATAL_ERROR "${ARCHIVE} holds '${top}', not the one folder ${name}")
    endif()
    set(drop_in "${WORK_DIR}/unpacked/${name}")
    # A file:// URL needs the whole path.
    get_filename_component(archive "${ARCHIVE}" ABSOLUTE)
else()
    set(drop_in "${WORK_DIR}/${name}")
    run("${CMAKE_COMMAND}" -DOUTPUT_DIR=${drop_in} -P "${SOURCE_DIR}/drop-in/assemble.cmake")
    set(archive "${WORK_DIR}/${name}.tar.gz")
    execute_process(COMMAND "${CMAKE_COMMAND}" -E tar czf "${archive}" "${name}"
                    WORKING_DIRECTORY "${WORK_DIR}" COMMAND_ERROR_IS_FATAL ANY)
endif()
file(GLOB_RECURSE held RELATIVE "${drop_in}" "${drop_in}/*")
list(SORT held)
if(NOT held STREQUAL files)
    message(FATAL_ERROR "the drop-in holds '${held}', not '${files}'")
endif()

# The header's version is VERSION's.
file(READ "${drop_in}/algorithm-quorin.h" header)
set(said)
foreach(part MAJOR MINOR PATCH)
    if(NOT header MATCHES "\n#define ALGORITHM_QUORIN_VERSION_${part} ([0-9]+)\n")
        message(FATAL_ERROR "the drop-in's header defines no ALGORITHM_QUORIN_VERSION_${part}")
    endif()
    list(APPEND said ${CMAKE_MATCH_1})
endforeach()
list(JOIN said "." said)
if(NOT said STREQUAL version)
    message(FATAL_ERROR "the drop-in's header says ${said}, VERSION says ${version}")
endif()
set(consumer "${CMAKE_CURRENT_LIST_DIR}/drop-in-consumer")

message(STATUS "copy: the files compiled alone")
set(copy "${WORK_DIR}/copy")
file(MAKE_DIRECTORY "${copy}")
run("${CXX_COMPILER}" -c "${drop_in}/algorithm-quorin.cpp" -o "${copy}/formulas.o")
run("${C_COMPILER}" -c "${drop_in}/algorithm-quorin-self-check.c" -o "${copy}/self-check.o")
run("${C_COMPILER}" -I "${drop_in}" -DQUORIN_EXPECTED_VERSION=${version} -c "${consumer}/consumer.c"
    -o "${copy}/consumer.o")
run("${C_COMPILER}" "${copy}/consumer.o" "${copy}/self-check.o" "${copy}/formulas.o" -lm
    -o "${copy}/consumer")
run("${copy}/consumer")
string(STRIP "${run_output}" run_output)
message(STATUS "  ${run_output}")

message(STATUS "add_subdirectory")
set(compilers "-DCMAKE_C_COMPILER=${C_COMPILER}" "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}")
run("${CMAKE_COMMAND}" -S "${consumer}" -B "${WORK_DIR}/with-subdirectory" -G "${GENERATOR}"
    ${compilers} "-DDROP_IN_DIR=${drop_in}" "-DEXPECTED_VERSION=${version}")
run("${CMAKE_COMMAND}" --build "${WORK_DIR}/with-subdirectory")
run("${WORK_DIR}/with-subdirectory/consumer")
string(STRIP "${run_output}" run_output)
message(STATUS "  ${run_output}")

message(STATUS "FetchContent from file://${archive}")
file(SHA256 "${archive}" sha256)
run("${CMAKE_COMMAND}" -S "${consumer}" -B "${WORK_DIR}/with-fetch-content" -G "${GENERATOR}"
    ${compilers} "-DDROP_IN_URL=file://${archive}" "-DDROP_IN_SHA256=${sha256}"
    "-DEXPECTED_VERSION=${version}")
run("${CMAKE_COMMAND}" --build "${WORK_DIR}/with-fetch-content")
run("${WORK_DIR}/with-fetch-content/consumer")
string(STRIP "${run_output}" run_output)
message(STATUS "  ${run_output}")
