# The evaluation flags of cmake/floating-point-flags.txt that apply to one
# compiler family on one target; cmake/FloatingPoint.cmake attaches them to
# targets.
#
#   quorin_floating_point_flags(<out> <compiler> <pointer size> <processor>)
#
# <compiler> is gnu (GCC and Clang), msvc or anything else (no flags);
# <pointer size> is CMAKE_SIZEOF_VOID_P; <processor> CMAKE_SYSTEM_PROCESSOR
# or what the platform calls its machine.
set(QUORIN_FLOATING_POINT_RULES "${CMAKE_CURRENT_LIST_DIR}/floating-point-flags.txt")

# 32-bit x86, where the compilers' default arithmetic is the x87 unit's:
# sets <out> to ON or OFF.
function(quorin_is_x86_32 out pointer_size processor)
    set(${out} OFF PARENT_SCOPE)
    if(pointer_size EQUAL 4 AND processor MATCHES "^(i.86|x86|X86|AMD64|x86_64)$")
        set(${out} ON PARENT_SCOPE)
    endif()
endfunction()

function(quorin_floating_point_flags out compiler pointer_size processor)
    file(STRINGS "${QUORIN_FLOATING_POINT_RULES}" rules REGEX "^[^#]")
    set(targets any)
    if(pointer_size EQUAL 4)
        list(APPEND targets 32-bit)
    endif()
    quorin_is_x86_32(x86_32 "${pointer_size}" "${processor}")
    if(x86_32)
        list(APPEND targets x86-32)
    endif()
    set(flags)
    foreach(rule IN LISTS rules)
        separate_arguments(rule UNIX_COMMAND "${rule}")
        list(POP_FRONT rule rule_compiler rule_target)
        if(rule_compiler STREQUAL compiler AND rule_target IN_LIST targets)
            list(APPEND flags ${rule})
        endif()
    endforeach()
    set(${out} "${flags}" PARENT_SCOPE)
endfunction()
