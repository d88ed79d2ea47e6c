# What a build that takes the source rather than the shared library relies
# on, checked on this host (included by tests/CMakeLists.txt):
#   self_check.host        the self-check passes, and fails under another
#                          rounding mode and flush-to-zero (self_check_host.c)
#   self_check.rows        its rows are lines of the reference vectors
#   drop_in.three_ways     the drop-in copied, by add_subdirectory and by
#                          FetchContent (check_drop_in.cmake)
#   package.pkg_config_static  pkg-config --static names the math library

# The self-check is no part of the shared library: a program compiles it.
add_executable(quorin_self_check_host ${CMAKE_CURRENT_LIST_DIR}/self_check_host.c
                                      ${PROJECT_SOURCE_DIR}/src/algorithm-quorin-self-check.c)
set_target_properties(quorin_self_check_host PROPERTIES C_STANDARD 99 C_STANDARD_REQUIRED ON)
target_link_libraries(quorin_self_check_host PRIVATE algorithm-quorin)
if(UNIX)
    target_link_libraries(quorin_self_check_host PRIVATE m)  # fesetround
endif()
add_test(NAME self_check.host COMMAND quorin_self_check_host)

if(Python3_Interpreter_FOUND)
    add_executable(quorin_self_check_rows ${CMAKE_CURRENT_LIST_DIR}/self_check_rows.c)
    set_target_properties(quorin_self_check_rows PROPERTIES C_STANDARD 99 C_STANDARD_REQUIRED ON)
    target_include_directories(quorin_self_check_rows PRIVATE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(quorin_self_check_rows PRIVATE algorithm-quorin quorin_export_list)
    add_dependencies(quorin_self_check_rows quorin_reference_vectors)
    add_test(NAME self_check.rows
        COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:quorin_self_check_rows>
                "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
                -DVECTORS=${CMAKE_CURRENT_BINARY_DIR}/reference-vectors.txt
                -DHEADER=${PROJECT_SOURCE_DIR}/include/algorithm-quorin-self-check.h
                -P ${CMAKE_CURRENT_LIST_DIR}/check_self_check_rows.cmake)
endif()

# The drop-in's three ways with this build's compilers, where its programs
# run here.
if(NOT CMAKE_CROSSCOMPILING AND UNIX AND NOT QUORIN_SANITIZED AND NOT QUORIN_BRIEF_TESTS
   AND CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
    add_test(NAME drop_in.three_ways
        COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/drop-in -DGENERATOR=${CMAKE_GENERATOR}
                -DC_COMPILER=${CMAKE_C_COMPILER} -DCXX_COMPILER=${CMAKE_CXX_COMPILER}
                -P ${CMAKE_CURRENT_LIST_DIR}/check_drop_in.cmake)
endif()

find_program(QUORIN_PKG_CONFIG NAMES pkgconf pkg-config)
if(QUORIN_INSTALL AND QUORIN_PKG_CONFIG AND UNIX)
    add_test(NAME package.pkg_config_static
        COMMAND ${CMAKE_COMMAND} -DPKG_CONFIG=${QUORIN_PKG_CONFIG}
                -DPC_DIR=${PROJECT_BINARY_DIR} -DEXPECT=-lm
                -P ${CMAKE_CURRENT_LIST_DIR}/check_pkg_config_static.cmake)
endif()
