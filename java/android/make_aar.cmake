# Packs the Android archive algorithm-quorin-<version>.aar:
#   AndroidManifest.xml   the package and the minimum SDK
#   classes.jar           the jar's classes, without its desktop natives
#   jni/<abi>/libalgorithm-quorin-jni.so
#   R.txt                 empty: the archive has no resources
#   proguard.txt          the app's shrinker keeps Quorin's native methods
#
#   cmake -DCLASSES=<maven classes folder> -DJAR=<jar tool> -DMANIFEST=<AndroidManifest.xml>
#         -DPROGUARD=<proguard.txt> -DJNI=<folder of <abi>/lib...so> -DSTAGE=<scratch folder>
#         -DDATE=<entry time, 2026-01-01T00:00:00Z> -DOUTPUT=<.aar> -P make_aar.cmake
#
# Both zips are the JDK's jar tool's, given their entries in sorted order
# and one time for all: the same inputs give the same bytes, whatever the
# folder, the file times or the builder's user (jar stores no owner).
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${STAGE}/aar" "${STAGE}/classes")
file(GLOB_RECURSE classes RELATIVE "${CLASSES}" "${CLASSES}/*.class")
list(SORT classes)
foreach(class IN LISTS classes)
    get_filename_component(folder "${STAGE}/classes/${class}" DIRECTORY)
    file(COPY "${CLASSES}/${class}" DESTINATION "${folder}")
endforeach()
execute_process(COMMAND "${JAR}" --create --file "${STAGE}/aar/classes.jar" "--date=${DATE}"
                        ${classes}
                WORKING_DIRECTORY "${STAGE}/classes" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${JAR} could not make classes.jar")
endif()
file(COPY "${MANIFEST}" "${PROGUARD}" DESTINATION "${STAGE}/aar")
file(COPY "${JNI}/" DESTINATION "${STAGE}/aar/jni" FILES_MATCHING PATTERN "*.so")
file(WRITE "${STAGE}/aar/R.txt" "")

file(GLOB_RECURSE entries RELATIVE "${STAGE}/aar" "${STAGE}/aar/*")
list(SORT entries)
file(REMOVE "${OUTPUT}")
execute_process(COMMAND "${JAR}" --create --no-manifest --file "${OUTPUT}" "--date=${DATE}" ${entries}
                WORKING_DIRECTORY "${STAGE}/aar" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "could not write ${OUTPUT}")
endif()
