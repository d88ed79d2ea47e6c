# java/pom.xml run by hand, without the build folder and version CMake
# passes: Maven stops at once, says how to build, and writes nothing (no
# folder named after the unresolved property beside the pom).
#   cmake -DMAVEN=<mvn> -DPOM=<java/pom.xml> -DSTAGE=<scratch> -P check_pom_needs_build.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${STAGE}")
file(COPY "${POM}" DESTINATION "${STAGE}")
execute_process(COMMAND "${MAVEN}" -B --no-transfer-progress -f "${STAGE}/pom.xml" package
                WORKING_DIRECTORY "${STAGE}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(GLOB left RELATIVE "${STAGE}" "${STAGE}/*")
set(problems)
if(status EQUAL 0)
    list(APPEND problems "Maven succeeded without -Dquorin.build")
endif()
if(NOT out MATCHES "passes -Dquorin\\.build=<its build folder>")
    list(APPEND problems "Maven's output does not say how to build:\n${out}")
endif()
if(NOT left STREQUAL "pom.xml")
    list(APPEND problems "Maven wrote ${left} beside the pom")
endif()
if(problems)
    list(JOIN problems "\n  " problems)
    message(FATAL_ERROR "check_pom_needs_build:\n  ${problems}")
endif()
