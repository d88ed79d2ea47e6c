# report/report.json is the report core's dump, byte for byte.
#   cmake -DDUMP=program -DCOMMITTED=report.json -DWRITTEN=scratch.json -P this
execute_process(COMMAND "${DUMP}" "${WRITTEN}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${DUMP} failed: ${status}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${COMMITTED}" "${WRITTEN}"
                RESULT_VARIABLE different)
if(different)
    execute_process(COMMAND diff -u "${COMMITTED}" "${WRITTEN}")
    message(FATAL_ERROR "${COMMITTED} is not the core's description (${WRITTEN}): "
                        "build the target quorin_report_json to rewrite it")
endif()
