# The drop-in's folder, written from the source tree: the formulas, the
# self-check, their headers, and this folder's CMakeLists.txt and README.md,
# side by side. packaging/release-set.sh makes its archive from it; the
# drop-in tests build from it.
#
#   cmake -DOUTPUT_DIR=<folder to write> -P drop-in/assemble.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT OUTPUT_DIR)
    message(FATAL_ERROR "assemble.cmake: -DOUTPUT_DIR=... is missing")
endif()
get_filename_component(root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
file(REMOVE_RECURSE "${OUTPUT_DIR}")
file(MAKE_DIRECTORY "${OUTPUT_DIR}")
foreach(file include/algorithm-quorin.h include/algorithm-quorin-self-check.h
             src/algorithm-quorin.cpp src/algorithm-quorin-self-check.c
             drop-in/CMakeLists.txt drop-in/README.md)
    file(COPY "${root}/${file}" DESTINATION "${OUTPUT_DIR}"
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
