# GoogleTest for the tests: the installed package when there is one for the
# target, otherwise (cross builds, or QUORIN_GTEST_FROM_SOURCE=ON) built here
# from the sources Debian ships in /usr/src/googletest.
option(QUORIN_GTEST_FROM_SOURCE "Build GoogleTest from its sources instead of using the installed one" OFF)
set(QUORIN_GTEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH "GoogleTest sources, for building it here")

if(NOT QUORIN_GTEST_FROM_SOURCE)
    find_package(GTest CONFIG QUIET)
endif()

if(NOT TARGET GTest::gtest_main)
    if(NOT EXISTS "${QUORIN_GTEST_SOURCE_DIR}/CMakeLists.txt")
        message(FATAL_ERROR "GoogleTest: no package for this target and no sources in "
                            "${QUORIN_GTEST_SOURCE_DIR} (Debian: apt-get install googletest)")
    endif()
    message(STATUS "GoogleTest: building from ${QUORIN_GTEST_SOURCE_DIR}")
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    # Its headers are someone else's: SYSTEM keeps their warnings out of ours,
    # and its own sources are not held to our warnings-as-errors.
    add_subdirectory("${QUORIN_GTEST_SOURCE_DIR}" "${PROJECT_BINARY_DIR}/googletest"
                     EXCLUDE_FROM_ALL SYSTEM)
    foreach(_gtest_target gtest gtest_main)
        set_target_properties(${_gtest_target} PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
        if(NOT TARGET GTest::${_gtest_target})
            add_library(GTest::${_gtest_target} ALIAS ${_gtest_target})
        endif()
    endforeach()
endif()
