# Turns report/report.json into two C++ sources for the quorin tool, so that
# the tool holds no second copy of what a report is:
#
#   report_table.hpp  the input ranges and one row per figure (key, label,
#                     unit, decimals, int or double, age gate, bounds)
#   report_chain.inc  the body of the function that runs one measurement:
#                     each figure a local named by its key, computed in the
#                     listed order from the inputs and the earlier figures
#
#   cmake -DREPORT_JSON=... -DOUT_DIR=... -P report_table.cmake
#
# A name in "arguments" or "formula" that is neither an input nor an earlier
# figure does not compile, so a slip in report.json cannot go unnoticed.

cmake_minimum_required(VERSION 3.25)

file(READ "${REPORT_JSON}" report)

# A C++ string literal for a piece of report.json text (labels and units are
# plain text; refuse anything that would need escaping).
function(cxx_string text out)
    if(text MATCHES "[\"\\\\]" OR text MATCHES "[\n\r\t]")
        message(FATAL_ERROR "report.json: ${text}: quotes, backslashes, tabs and line breaks are not supported")
    endif()
    set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

# A C++ double literal for a JSON number (CMake prints doubles with 17
# significant digits, which read back to the same bits).
function(cxx_double text out)
    if(NOT text MATCHES "^-?[0-9]+(\\.[0-9]+)?([eE][-+]?[0-9]+)?$")
        message(FATAL_ERROR "report.json: '${text}' is not a number")
    endif()
    if(NOT text MATCHES "[.eE]")
        string(APPEND text ".0")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# --- ranges -----------------------------------------------------------------
set(quantities "")
set(range_rows "")
set(input_list "")
set(input_locals "[[maybe_unused]] const int sex_code = m.sex_code;\n")
# CMake lists an object's members sorted by name; the inputs keep the order
# in which report.json lists them, so read that from the text itself and
# check it against the parsed object.
string(JSON range_count LENGTH "${report}" ranges)
string(FIND "${report}" "\"ranges\"" ranges_at)
string(SUBSTRING "${report}" ${ranges_at} -1 ranges_text)
string(REGEX MATCHALL "\"[a-z_]+\"[ \t\r\n]*:[ \t\r\n]*{" range_keys "${ranges_text}")
list(TRANSFORM range_keys REPLACE "^\"([a-z_]+)\".*" "\\1")
list(SUBLIST range_keys 1 ${range_count} range_keys)  # after "ranges" itself
set(sorted_keys "")
math(EXPR last_range "${range_count} - 1")
foreach(i RANGE ${last_range})
    string(JSON key MEMBER "${report}" ranges ${i})
    list(APPEND sorted_keys ${key})
endforeach()
set(check_keys ${range_keys})
list(SORT check_keys)
if(NOT check_keys STREQUAL sorted_keys)
    message(FATAL_ERROR "report.json: could not read the order of the ranges (${range_keys})")
endif()
foreach(key IN LISTS range_keys)
    string(JSON unit GET "${report}" ranges ${key} unit)
    string(JSON integer GET "${report}" ranges ${key} integer)
    string(JSON low ERROR_VARIABLE no_min GET "${report}" ranges ${key} min)
    set(low_included true)
    if(no_min)
        string(JSON low GET "${report}" ranges ${key} above)
        set(low_included false)
    endif()
    string(JSON high GET "${report}" ranges ${key} max)
    string(JSON fallback ERROR_VARIABLE no_default GET "${report}" ranges ${key} default)
    set(has_default true)
    if(no_default)
        set(fallback 0)
        set(has_default false)
    endif()
    if(integer)
        set(integer true)
        set(type int)
    else()
        set(integer false)
        set(type double)
    endif()
    cxx_string("${key}" key_literal)
    cxx_string("${unit}" unit_literal)
    cxx_double("${low}" low)
    cxx_double("${high}" high)
    cxx_double("${fallback}" fallback)
    string(APPEND quantities "    ${key},\n")
    string(APPEND range_rows
        "    {${key_literal}, ${unit_literal}, ${integer}, ${low}, ${low_included}, ${high}, ${has_default}, ${fallback}},\n")
    string(APPEND input_locals "[[maybe_unused]] const ${type} ${key} = m.${key};\n")
    string(APPEND input_list " \\\n    X(${key}, ${type})")
endforeach()

# --- figures ----------------------------------------------------------------
set(known_inputs sex_code ${range_keys})

# The bounds of one side of a figure as a constexpr array; sets ${out} to
# "name, count" or "nullptr, 0".
function(bounds_array figure side out)
    string(JSON count ERROR_VARIABLE none LENGTH "${figure}" ${side})
    if(none OR count EQUAL 0)
        set(${out} "nullptr, 0" PARENT_SCOPE)
        return()
    endif()
    string(JSON key GET "${figure}" key)
    set(items "")
    math(EXPR last "${count} - 1")
    foreach(b RANGE ${last})
        string(JSON type TYPE "${figure}" ${side} ${b})
        if(type STREQUAL "NUMBER")
            string(JSON value GET "${figure}" ${side} ${b})
            set(kind number)
        else()
            string(JSON kind MEMBER "${figure}" ${side} ${b} 0)
            string(JSON value GET "${figure}" ${side} ${b} ${kind})
            if(NOT kind MATCHES "^(of_weight|age_plus)$")
                message(FATAL_ERROR "report.json: ${key}: unknown bound '${kind}'")
            endif()
        endif()
        cxx_double("${value}" value)
        list(APPEND items "{BoundKind::${kind}, ${value}}")
    endforeach()
    list(JOIN items ", " items)
    string(APPEND bound_arrays "inline constexpr Bound ${key}_${side}[] = {${items}};\n")
    set(bound_arrays "${bound_arrays}" PARENT_SCOPE)
    set(${out} "${key}_${side}, ${count}" PARENT_SCOPE)
endfunction()

set(bound_arrays "")
set(figure_rows "")
set(chain "")
set(stores "")
set(earlier "")
string(JSON figure_count LENGTH "${report}" figures)
math(EXPR last_figure "${figure_count} - 1")
foreach(i RANGE ${last_figure})
    string(JSON figure GET "${report}" figures ${i})
    string(JSON key GET "${figure}" key)
    string(JSON label GET "${figure}" label)
    string(JSON unit GET "${figure}" unit)
    string(JSON decimals GET "${figure}" decimals)
    if(NOT key MATCHES "^[a-z][a-z0-9_]*$")
        message(FATAL_ERROR "report.json: '${key}' is not a plain lower-case key")
    endif()
    cxx_string("${key}" key_literal)
    cxx_string("${label}" label_literal)
    cxx_string("${unit}" unit_literal)

    string(JSON function ERROR_VARIABLE no_function GET "${figure}" function)
    if(no_function)
        # Worked out by the host: the formula as written, one IEEE operation
        # at a time in its grouping (the tool is built without contraction).
        string(JSON formula GET "${figure}" formula)
        if(NOT formula MATCHES "^[a-z0-9_ .*/+()-]+$")
            message(FATAL_ERROR "report.json: ${key}: formula '${formula}' holds more than names, numbers, + - * / and brackets")
        endif()
        string(APPEND chain "const double ${key} = ${formula};\n")
        set(integer false)
    else()
        if(NOT function MATCHES "^get[A-Za-z]+$")
            message(FATAL_ERROR "report.json: ${key}: '${function}' is not an export name")
        endif()
        set(arguments "")
        string(JSON argument_count LENGTH "${figure}" arguments)
        math(EXPR last_argument "${argument_count} - 1")
        foreach(a RANGE ${last_argument})
            string(JSON type TYPE "${figure}" arguments ${a})
            string(JSON argument GET "${figure}" arguments ${a})
            if(type STREQUAL "NUMBER")
                cxx_double("${argument}" argument)
            elseif(NOT argument IN_LIST earlier AND NOT argument IN_LIST known_inputs)
                message(FATAL_ERROR "report.json: ${key}: argument '${argument}' is neither an input nor an earlier figure")
            endif()
            list(APPEND arguments "${argument}")
        endforeach()
        list(JOIN arguments ", " arguments)
        string(APPEND chain "const auto ${key} = ${function}(${arguments});\n")
        set(integer "returns_int(&${function})")
    endif()

    string(JSON gate ERROR_VARIABLE no_gate GET "${figure}" gate age)
    if(no_gate)
        set(gate "false, 0")
    else()
        set(gate "true, ${gate}")
    endif()
    bounds_array("${figure}" lower lower)
    bounds_array("${figure}" upper upper)
    string(APPEND figure_rows
        "    {${key_literal}, ${label_literal}, ${unit_literal}, ${decimals}, ${integer}, ${gate}, ${lower}, ${upper}},\n")
    string(APPEND stores "out[${i}] = ${key};\n")
    list(APPEND earlier ${key})
endforeach()

set(header "// Generated from report/report.json by tools/quorin/report_table.cmake.
// Edit report.json, not this file.
")

file(WRITE "${OUT_DIR}/report_table.hpp.new" "${header}#ifndef QUORIN_TOOL_REPORT_TABLE_HPP
#define QUORIN_TOOL_REPORT_TABLE_HPP

#include <cstddef>

#include \"algorithm-quorin.h\"
#include \"figures.hpp\"

namespace quorin_tool {

// The measured inputs that have a plausible range, in report.json's order:
// X(name, type) for each, name being the Measurement's field.
#define QUORIN_RANGED_INPUTS(X)${input_list}

enum class Quantity {
${quantities}};

inline constexpr Range ranges[] = {
${range_rows}};

${bound_arrays}
inline constexpr Figure figures[] = {
${figure_rows}};

inline constexpr std::size_t range_count = sizeof ranges / sizeof ranges[0];
inline constexpr std::size_t figure_count = sizeof figures / sizeof figures[0];

}  // namespace quorin_tool

#endif
")

file(WRITE "${OUT_DIR}/report_chain.inc.new" "${header}// The body of a function of (const Measurement& m, double* out): the inputs
// as locals, each figure a local named by its key, then every figure stored
// in figure order (an int figure converts to double exactly).
${input_locals}${chain}${stores}")

# Rewrite only what changed, so that an unrelated edit rebuilds nothing.
foreach(name report_table.hpp report_chain.inc)
    file(COPY_FILE "${OUT_DIR}/${name}.new" "${OUT_DIR}/${name}" ONLY_IF_DIFFERENT)
    file(REMOVE "${OUT_DIR}/${name}.new")
endforeach()
