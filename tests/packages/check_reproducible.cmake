# Builds the library twice from the same commit, in two clean folders of
# different paths (sources exported with git archive, each built inside its
# own copy), for each configure preset given, and fails unless both builds
# give byte-identical library files.
#   cmake -DSOURCE_DIR=<checkout> -DWORK_DIR=<dir> -DPRESETS=default;windows-x64 [-DCOMMIT=HEAD]
#         -P check_reproducible.cmake
# SOURCE_DATE_EPOCH, when set, is passed on to the builds.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/package_checks.cmake)

if(NOT COMMIT)
    set(COMMIT HEAD)
endif()
run(git -C "${SOURCE_DIR}" rev-parse "${COMMIT}")
string(STRIP "${run_output}" commit)
file(REMOVE_RECURSE "${WORK_DIR}")
# Different lengths, so that an embedded path would also shift the bytes.
set(copies "${WORK_DIR}/a" "${WORK_DIR}/second-checkout/of-the-same-commit")
foreach(copy IN LISTS copies)
    file(MAKE_DIRECTORY "${copy}")
    run(git -C "${SOURCE_DIR}" archive --format=tar -o "${copy}.tar" "${commit}")
    run("${CMAKE_COMMAND}" -E chdir "${copy}" "${CMAKE_COMMAND}" -E tar xf "${copy}.tar")
endforeach()

set(problems)
foreach(preset IN LISTS PRESETS)
    set(hashes)
    foreach(copy IN LISTS copies)
        set(build "${copy}/build/${preset}")
        run("${CMAKE_COMMAND}" -E chdir "${copy}" "${CMAKE_COMMAND}" --preset "${preset}"
            -DQUORIN_BUILD_TESTS=OFF -DQUORIN_BUILD_EXAMPLES=OFF -DQUORIN_BUILD_TOOLS=OFF
            -DQUORIN_BUILD_BENCHMARKS=OFF)
        run("${CMAKE_COMMAND}" --build "${build}" --target algorithm-quorin)
        set(library)
        foreach(candidate "libalgorithm-quorin-dastrelk_x64.so" "bin/libalgorithm-quorin-dastrelk_x64.dll")
            if(EXISTS "${build}/${candidate}")
                list(APPEND library "${build}/${candidate}")
            endif()
        endforeach()
        list(LENGTH library count)
        if(NOT count EQUAL 1)
            message(FATAL_ERROR "${preset}: expected one library file in ${build}, found '${library}'")
        endif()
        file(SHA256 "${library}" hash)
        file(SIZE "${library}" size)
        list(APPEND hashes "${hash}")
        get_filename_component(name "${library}" NAME)
    endforeach()
    list(GET hashes 0 first)
    list(GET hashes 1 second)
    if(first STREQUAL second)
        message(STATUS "${preset}: ${name}, ${size} bytes, the same in both builds: ${first}")
    else()
        list(APPEND problems "${preset}: ${name} differs: ${first} and ${second}")
    endif()
endforeach()

if(problems)
    list(JOIN problems "\n  " problems)
    message(FATAL_ERROR "two builds of ${commit}:\n  ${problems}\n"
                        "(the builds are kept in ${WORK_DIR} to compare)")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
