# Install rules: the library, its header, a CMake package
# (find_package(algorithm-quorin CONFIG) gives algorithm-quorin::algorithm-quorin)
# and a pkg-config file. Every installed path is relative to the prefix, so
# an installed tree works wherever it is moved.
include(CMakePackageConfigHelpers)

set(QUORIN_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/algorithm-quorin")

install(TARGETS algorithm-quorin
    EXPORT algorithm-quorin-targets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES include/algorithm-quorin.h "${PROJECT_BINARY_DIR}/include/algorithm-quorin-version.h"
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

install(EXPORT algorithm-quorin-targets
    NAMESPACE algorithm-quorin::
    DESTINATION ${QUORIN_CMAKE_DIR})
configure_package_config_file(cmake/algorithm-quorin-config.cmake.in
    "${PROJECT_BINARY_DIR}/algorithm-quorin-config.cmake"
    INSTALL_DESTINATION ${QUORIN_CMAKE_DIR})
write_basic_package_version_file("${PROJECT_BINARY_DIR}/algorithm-quorin-config-version.cmake"
    COMPATIBILITY SameMajorVersion)
install(FILES
    "${PROJECT_BINARY_DIR}/algorithm-quorin-config.cmake"
    "${PROJECT_BINARY_DIR}/algorithm-quorin-config-version.cmake"
    DESTINATION ${QUORIN_CMAKE_DIR})

# pkg-config: the prefix is found from the .pc file's own place.
function(_quorin_pc_path out dir)
    if(IS_ABSOLUTE "${dir}")
        set(${out} "${dir}" PARENT_SCOPE)
    else()
        set(${out} "\${prefix}/${dir}" PARENT_SCOPE)
    endif()
endfunction()
set(_quorin_pc_dir "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
    set(QUORIN_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
    file(RELATIVE_PATH _quorin_pc_up "/quorin-prefix/${_quorin_pc_dir}" "/quorin-prefix")
    string(REGEX REPLACE "/$" "" _quorin_pc_up "${_quorin_pc_up}")
    set(QUORIN_PC_PREFIX "\${pcfiledir}/${_quorin_pc_up}")
endif()
_quorin_pc_path(QUORIN_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
_quorin_pc_path(QUORIN_PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}")
# -l takes the file name less the "lib" the linker adds back.
get_target_property(_quorin_output_name algorithm-quorin OUTPUT_NAME)
string(REGEX REPLACE "^lib" "" QUORIN_PC_LIBNAME "${_quorin_output_name}")
# A static link needs getBMI's floor from the C math library too, where
# that is a library of its own (the shared library records it itself).
set(QUORIN_PC_LIBS_PRIVATE)
if(UNIX OR QUORIN_BARE_METAL)
    set(QUORIN_PC_LIBS_PRIVATE -lm)
endif()
configure_file(cmake/algorithm-quorin.pc.in "${PROJECT_BINARY_DIR}/algorithm-quorin.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/algorithm-quorin.pc" DESTINATION ${_quorin_pc_dir})
