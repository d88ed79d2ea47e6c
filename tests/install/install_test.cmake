# Installs the build into a temporary prefix, moves the prefix elsewhere
# (the installed tree must be relocatable), then builds and runs a small C
# consumer against it through the CMake package and through pkg-config,
# and once more with the source tree added by add_subdirectory.
#
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... -DGENERATOR=...
#         -DC_COMPILER=... -DPKG_CONFIG=... -P install_test.cmake
cmake_minimum_required(VERSION 3.25)

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
        string(REPLACE ";" " " command "${ARGN}")
        message(FATAL_ERROR "failed (${status}): ${command}\n${out}\n${err}")
    endif()
    set(run_output "${out}" PARENT_SCOPE)
endfunction()

set(consumer_dir "${CMAKE_CURRENT_LIST_DIR}")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

message(STATUS "installing into a staging prefix, then moving it")
run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${WORK_DIR}/staged")
file(RENAME "${WORK_DIR}/staged" "${WORK_DIR}/prefix")
set(prefix "${WORK_DIR}/prefix")

file(GLOB_RECURSE pc_files "${prefix}/*/algorithm-quorin.pc")
file(GLOB_RECURSE config_files "${prefix}/*/algorithm-quorin-config.cmake")
if(NOT EXISTS "${prefix}/include/algorithm-quorin.h" OR NOT pc_files OR NOT config_files)
    message(FATAL_ERROR "install is incomplete: header, pkg-config file or CMake package missing")
endif()
foreach(file IN LISTS pc_files config_files)
    file(READ "${file}" text)
    string(FIND "${text}" "${WORK_DIR}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "${file} holds an absolute path into the install prefix")
    endif()
endforeach()

message(STATUS "find_package(algorithm-quorin CONFIG) from the moved prefix")
run("${CMAKE_COMMAND}" -S "${consumer_dir}" -B "${WORK_DIR}/with-package" -G "${GENERATOR}"
    "-DCMAKE_C_COMPILER=${C_COMPILER}" "-DCMAKE_PREFIX_PATH=${prefix}")
run("${CMAKE_COMMAND}" --build "${WORK_DIR}/with-package")
run("${WORK_DIR}/with-package/consumer")
message(STATUS "  ${run_output}")

message(STATUS "pkg-config from the moved prefix")
get_filename_component(pc_dir "${pc_files}" DIRECTORY)
set(pkg "${CMAKE_COMMAND}" -E env "PKG_CONFIG_PATH=${pc_dir}" "${PKG_CONFIG}")
run(${pkg} --cflags algorithm-quorin)
separate_arguments(cflags UNIX_COMMAND "${run_output}")
run(${pkg} --libs algorithm-quorin)
separate_arguments(libs UNIX_COMMAND "${run_output}")
run(${pkg} --variable=libdir algorithm-quorin)
string(STRIP "${run_output}" libdir)
run("${C_COMPILER}" ${cflags} "${consumer_dir}/consumer.c" -o "${WORK_DIR}/with-pkg-config"
    ${libs})
run("${CMAKE_COMMAND}" -E env "LD_LIBRARY_PATH=${libdir}" "${WORK_DIR}/with-pkg-config")
message(STATUS "  ${run_output}")

message(STATUS "the installed quorin finds its library beside it")
run("${prefix}/bin/quorin" call getBFR 1 22.8 500 30)
if(NOT run_output STREQUAL "17.7125716109557\n")
    message(FATAL_ERROR "installed quorin printed '${run_output}'")
endif()

# The man page is made where help2man and the built tool run.
if(EXISTS "${BUILD_DIR}/tools/quorin/quorin.1")
    file(GLOB_RECURSE man_pages "${prefix}/quorin.1")
    if(NOT man_pages MATCHES "/man/man1/quorin.1$")
        message(FATAL_ERROR "the man page quorin(1) is not installed")
    endif()
endif()

message(STATUS "add_subdirectory of the source tree")
run("${CMAKE_COMMAND}" -S "${consumer_dir}" -B "${WORK_DIR}/with-subdirectory" -G "${GENERATOR}"
    "-DCMAKE_C_COMPILER=${C_COMPILER}" "-DQUORIN_SOURCE_DIR=${SOURCE_DIR}")
run("${CMAKE_COMMAND}" --build "${WORK_DIR}/with-subdirectory")
run("${WORK_DIR}/with-subdirectory/consumer")
message(STATUS "  ${run_output}")
