# A static link through pkg-config gets what the archive needs beyond
# itself: `pkg-config --static --libs` names the C math library (getBMI's
# floor), which the shared library brings along itself.
#   cmake -DPKG_CONFIG=<pkg-config> -DPC_DIR=<folder of algorithm-quorin.pc>
#         -DEXPECT=-lm -P check_pkg_config_static.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env "PKG_CONFIG_PATH=${PC_DIR}" "PKG_CONFIG_LIBDIR=${PC_DIR}"
            "${PKG_CONFIG}" --static --libs algorithm-quorin
    OUTPUT_VARIABLE static ERROR_VARIABLE errors RESULT_VARIABLE status)
execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env "PKG_CONFIG_PATH=${PC_DIR}" "PKG_CONFIG_LIBDIR=${PC_DIR}"
            "${PKG_CONFIG}" --libs algorithm-quorin
    OUTPUT_VARIABLE shared)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PKG_CONFIG} --static --libs algorithm-quorin failed:\n${errors}")
endif()
string(STRIP "${static}" static)
string(STRIP "${shared}" shared)
separate_arguments(words UNIX_COMMAND "${static}")
if(NOT EXPECT IN_LIST words)
    message(FATAL_ERROR "pkg-config --static --libs gives '${static}', without ${EXPECT}")
endif()
separate_arguments(words UNIX_COMMAND "${shared}")
if(EXPECT IN_LIST words)
    message(FATAL_ERROR "pkg-config --libs gives '${shared}': ${EXPECT} belongs to static links only")
endif()
message(STATUS "pkg-config --static --libs: ${static}")
