# Reads src/exports.list, the one list of the library's exports, for what is
# generated from it at configure time or checked against it by a script.
# Usable from a project and from a script (cmake -P).
get_filename_component(QUORIN_EXPORT_LIST "${CMAKE_CURRENT_LIST_DIR}/../src/exports.list" ABSOLUTE)

# Sets <names> to the exported names and <declarations> to their C
# declarations ("double getHeight(int heightCm)"), in the list's order.
function(quorin_read_exports names declarations)
    file(STRINGS "${QUORIN_EXPORT_LIST}" lines REGEX "^[^#]")
    set(found_names)
    set(found_declarations)
    foreach(line IN LISTS lines)
        string(STRIP "${line}" line)
        if(line MATCHES "^[a-z]+ +([A-Za-z_][A-Za-z0-9_]*) *\\([^()]*\\)$")
            list(APPEND found_names "${CMAKE_MATCH_1}")
            list(APPEND found_declarations "${line}")
        elseif(NOT line STREQUAL "")
            message(FATAL_ERROR "${QUORIN_EXPORT_LIST}: cannot read '${line}'")
        endif()
    endforeach()
    set(${names} ${found_names} PARENT_SCOPE)
    set(${declarations} ${found_declarations} PARENT_SCOPE)
endfunction()
