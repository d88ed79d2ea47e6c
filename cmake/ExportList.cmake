# Reads src/exports.list, the one list of the library's exports. Usable from a
# project and from a script (cmake -P) alike; QUORIN_EXPORT_LIST is its path.
get_filename_component(QUORIN_EXPORT_LIST "${CMAKE_CURRENT_LIST_DIR}/../src/exports.list" ABSOLUTE)
# The ELF symbol version of the exports: a program linked against the
# library records that it needs this interface. A later release that adds
# exports gives them a new node that inherits this one; these keep it.
set(QUORIN_SYMBOL_VERSION ALGORITHM_QUORIN_1.0)
#
#   quorin_read_export_list(<file>)
#
# sets, in the caller's scope:
#   QUORIN_EXPORT_NAMES               the names, in the list's order
#   QUORIN_EXPORT_<name>_RESULT       "int" or "double"
#   QUORIN_EXPORT_<name>_PARAMETERS   "int sex;double bmi;..." (type and name)
#   QUORIN_EXPORT_<name>_DECLARATION  "double getBFR(int sex, double bmi, ...)"
# A line that is not such a declaration stops the configuration.
function(quorin_read_export_list file)
    file(STRINGS "${file}" lines)
    set(names)
    set(type "(int|double)")
    set(identifier "[A-Za-z_][A-Za-z0-9_]*")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "#.*$" "" line "${line}")
        string(STRIP "${line}" line)
        if(line STREQUAL "")
            continue()
        endif()
        if(NOT line MATCHES "^${type} +(${identifier}) *\\(([^()]*)\\)$")
            message(FATAL_ERROR "${file}: not a declaration: '${line}'")
        endif()
        set(result "${CMAKE_MATCH_1}")
        set(name "${CMAKE_MATCH_2}")
        string(REPLACE "," ";" raw_parameters "${CMAKE_MATCH_3}")
        set(parameters)
        foreach(parameter IN LISTS raw_parameters)
            string(STRIP "${parameter}" parameter)
            string(REGEX REPLACE " +" " " parameter "${parameter}")
            if(NOT parameter MATCHES "^${type} ${identifier}$")
                message(FATAL_ERROR "${file}: ${name}: not a typed, named parameter: '${parameter}'")
            endif()
            list(APPEND parameters "${parameter}")
        endforeach()
        list(FIND names "${name}" seen)
        if(NOT seen EQUAL -1)
            message(FATAL_ERROR "${file}: ${name} is listed twice")
        endif()
        list(APPEND names ${name})
        list(JOIN parameters ", " joined)
        set(QUORIN_EXPORT_${name}_RESULT "${result}" PARENT_SCOPE)
        set(QUORIN_EXPORT_${name}_PARAMETERS "${parameters}" PARENT_SCOPE)
        set(QUORIN_EXPORT_${name}_DECLARATION "${result} ${name}(${joined})" PARENT_SCOPE)
    endforeach()
    if(NOT names)
        message(FATAL_ERROR "${file} lists no export")
    endif()
    set(QUORIN_EXPORT_NAMES "${names}" PARENT_SCOPE)
endfunction()

# A JSON string literal of text.
function(_quorin_json_string out text)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    string(REPLACE "\n" "\\n" text "${text}")
    string(REPLACE "\t" "\\t" text "${text}")
    set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

#   quorin_write_exports_json(<list> <header> <version> <output>)
#
# writes <output>, what every generator and test outside CMake (Python,
# JavaScript) reads about the exports:
#
#   {"version": "1.0.0", "exports": [{"name": "getHeight", "result": "double",
#     "parameters": [{"type": "int", "name": "heightCm"}],
#     "comment": "Height in metres from ..."}, ...]}
#
# in the list's order, which is the header's; "comment" is the comment above
# the function's declaration in <header>, without its markers and leading
# asterisks. A listed export the header does not document stops the
# configuration. The file is rewritten only when its text changes.
function(quorin_write_exports_json list_file header version output)
    quorin_read_export_list("${list_file}")
    file(READ "${header}" header_text)
    # Built as a string, never a list: a comment may hold a semicolon.
    set(entries "")
    set(separator "")
    foreach(name IN LISTS QUORIN_EXPORT_NAMES)
        if(NOT header_text MATCHES
           "/\\*(([^*]|\\*+[^*/])*)\\*+/[ \t\r\n]*ALGORITHM_QUORIN_API[ \t]+(int|double)[ \t]+${name}[ \t]*\\(")
            message(FATAL_ERROR "${header} documents no ${name}")
        endif()
        set(comment "\n${CMAKE_MATCH_1}")
        string(REGEX REPLACE "\n[ \t]*\\* ?" "\n" comment "${comment}")
        string(REGEX REPLACE "[ \t]+\n" "\n" comment "${comment}")
        string(STRIP "${comment}" comment)
        _quorin_json_string(comment "${comment}")
        set(parameters)
        foreach(parameter IN LISTS QUORIN_EXPORT_${name}_PARAMETERS)
            string(REGEX MATCH "^[a-z]+" type "${parameter}")
            string(REGEX REPLACE "^[a-z]+ " "" parameter_name "${parameter}")
            list(APPEND parameters "{\"type\": \"${type}\", \"name\": \"${parameter_name}\"}")
        endforeach()
        list(JOIN parameters ", " parameters)
        string(APPEND entries "${separator}    {\"name\": \"${name}\", \"result\": "
            "\"${QUORIN_EXPORT_${name}_RESULT}\",\n     \"parameters\": [${parameters}],\n"
            "     \"comment\": ${comment}}")
        set(separator ",\n")
    endforeach()
    set(json "{\"version\": \"${version}\", \"exports\": [\n${entries}\n]}\n")
    string(JSON count LENGTH "${json}" exports)
    file(WRITE "${output}.new" "${json}")
    file(COPY_FILE "${output}.new" "${output}" ONLY_IF_DIFFERENT)
    file(REMOVE "${output}.new")
endfunction()

#   quorin_exports_json(<out> <dir> <version>)
#
# In a project: writes <dir>/exports.json from this source tree's list and
# header, reconfigures when either changes, and sets <out> to its path.
function(quorin_exports_json out dir version)
    get_filename_component(root "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/.." ABSOLUTE)
    quorin_write_exports_json("${root}/src/exports.list" "${root}/include/algorithm-quorin.h"
                              "${version}" "${dir}/exports.json")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
        "${root}/src/exports.list" "${root}/include/algorithm-quorin.h")
    set(${out} "${dir}/exports.json" PARENT_SCOPE)
endfunction()

# In a project: writes what the build takes from the list into
# <build>/generated and defines the target quorin_export_list, whose include
# directory holds quorin_exports.inc:
#
#   QUORIN_EXPORT(result, name, (types...), (typed named parameters...), "names", ...)
#
# one line per export, for C++ code to expand with its own QUORIN_EXPORT
# (a table of names, of function pointers, of parameter names). On ELF, the
# linker's version script is written here too (QUORIN_EXPORT_MAP).
function(quorin_generate_from_export_list file)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
    quorin_read_export_list("${file}")
    set(dir "${PROJECT_BINARY_DIR}/generated")

    set(entries)
    set(globals)
    foreach(name IN LISTS QUORIN_EXPORT_NAMES)
        set(types)
        set(quoted)
        foreach(parameter IN LISTS QUORIN_EXPORT_${name}_PARAMETERS)
            string(REGEX MATCH "^[a-z]+" type "${parameter}")
            string(REGEX REPLACE "^[a-z]+ " "" parameter_name "${parameter}")
            list(APPEND types "${type}")
            list(APPEND quoted "\"${parameter_name}\"")
        endforeach()
        list(JOIN types ", " types)
        list(JOIN QUORIN_EXPORT_${name}_PARAMETERS ", " typed)
        list(JOIN quoted ", " quoted)
        string(APPEND entries
            "QUORIN_EXPORT(${QUORIN_EXPORT_${name}_RESULT}, ${name}, (${types}), (${typed}), ${quoted})\n")
        string(APPEND globals "    ${name};\n")
    endforeach()

    file(CONFIGURE OUTPUT "${dir}/quorin_exports.inc" @ONLY CONTENT
"/* Written by CMake from src/exports.list; edit that list, not this file. */
@entries@")
    file(CONFIGURE OUTPUT "${dir}/algorithm-quorin.map" @ONLY CONTENT
"/* Written by CMake from src/exports.list: the library's whole dynamic
   interface on ELF platforms, the listed figures and nothing else, each
   under the version node @QUORIN_SYMBOL_VERSION@. */
@QUORIN_SYMBOL_VERSION@ {
  global:
@globals@  local:
    *;
};
")
    add_library(quorin_export_list INTERFACE)
    target_include_directories(quorin_export_list INTERFACE "${dir}")
    set(QUORIN_EXPORT_MAP "${dir}/algorithm-quorin.map" PARENT_SCOPE)
    set(QUORIN_EXPORT_NAMES "${QUORIN_EXPORT_NAMES}" PARENT_SCOPE)
endfunction()
