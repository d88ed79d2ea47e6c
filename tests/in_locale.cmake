# Runs a command under a decimal-comma locale, de_DE.UTF-8, made with
# localedef into the build folder where the system has none, so that a
# number rule that follows the process locale shows:
#   cmake -DFOLDER=<build folder> -P in_locale.cmake -- <command>...
# The command's own environment is kept; LC_ALL (and LOCPATH for a locale
# made here) are added. Fails unless the command exits 0.
set(_command)
set(_take OFF)
math(EXPR _last "${CMAKE_ARGC} - 1")
foreach(_i RANGE ${_last})
    if(_take)
        list(APPEND _command "${CMAKE_ARGV${_i}}")
    elseif(CMAKE_ARGV${_i} STREQUAL "--")
        set(_take ON)
    endif()
endforeach()

set(_environment LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8)
execute_process(COMMAND locale -a OUTPUT_VARIABLE _locales ERROR_QUIET)
if(NOT _locales MATCHES "de_DE\\.utf8")
    set(_made "${FOLDER}/locales")
    if(NOT EXISTS "${_made}/de_DE.UTF-8/LC_NUMERIC")
        file(MAKE_DIRECTORY "${_made}")
        execute_process(COMMAND localedef -i de_DE -f UTF-8 "${_made}/de_DE.UTF-8"
                        RESULT_VARIABLE _status OUTPUT_QUIET ERROR_VARIABLE _error)
        # localedef warns (exit 1) about what it cannot make whole and still
        # writes the locale.
        if(NOT EXISTS "${_made}/de_DE.UTF-8/LC_NUMERIC")
            message(FATAL_ERROR "localedef could not make de_DE.UTF-8: ${_error}")
        endif()
    endif()
    list(APPEND _environment "LOCPATH=${_made}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${_environment} ${_command}
                RESULT_VARIABLE _status)
if(NOT _status EQUAL 0)
    message(FATAL_ERROR "failed under de_DE.UTF-8 (${_status})")
endif()
