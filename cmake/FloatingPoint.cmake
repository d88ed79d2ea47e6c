# The figures must come out to the same bits on every compiler, CPU and flag
# set, so the library is compiled for strict IEEE binary64 arithmetic: one
# rounding per operation, no fused multiply-add, no reassociation, no x87
# extended precision.

# Refuse flag sets that license value-changing rewrites: they would silently
# change the library's results.
set(_quorin_flag_vars CMAKE_C_FLAGS CMAKE_CXX_FLAGS)
foreach(_config DEBUG RELEASE RELWITHDEBINFO MINSIZEREL ${CMAKE_BUILD_TYPE})
    string(TOUPPER "${_config}" _config)
    list(APPEND _quorin_flag_vars CMAKE_C_FLAGS_${_config} CMAKE_CXX_FLAGS_${_config})
endforeach()
list(REMOVE_DUPLICATES _quorin_flag_vars)
foreach(_var IN LISTS _quorin_flag_vars)
    if("${${_var}}" MATCHES "(^| )(-ffast-math|-Ofast|-funsafe-math-optimizations|-fassociative-math|[/-]fp:fast|[/-]fp:contract)( |$)")
        message(FATAL_ERROR
            "${_var} contains '${CMAKE_MATCH_2}'. algorithm-quorin promises bit-identical "
            "results on every platform, which value-changing floating-point optimisations "
            "break. Remove the flag and configure again.")
    endif()
    # x87 arithmetic (GCC, Clang): extended precision, rounded again when stored.
    if("${${_var}}" MATCHES "(^| )(-mfpmath=[^ ]*387[^ ]*|-mfpmath=both)( |$)")
        message(FATAL_ERROR
            "${_var} contains '${CMAKE_MATCH_2}', which computes in the x87 unit's extended "
            "precision and rounds again on every store: the results would differ in the last "
            "bit from binary64 arithmetic. algorithm-quorin uses SSE2 (-mfpmath=sse); remove "
            "the flag and configure again.")
    endif()
endforeach()

# 32-bit x86, where the compilers' default arithmetic is the x87 unit's.
set(QUORIN_X86_32 OFF)
if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(i.86|x86|X86|AMD64|x86_64)$")
    set(QUORIN_X86_32 ON)
endif()

# Attach the evaluation flags (cmake/floating-point-flags.txt, which the
# Python package's build reads too) to a target. They come after the user's
# flags on the command line, so -O3 -march=native cannot bring contraction back.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_LIST_DIR}/floating-point-flags.txt")
function(quorin_exact_floating_point target)
    file(STRINGS "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/floating-point-flags.txt" _rules REGEX "^[^#]")
    set(_compiler none)
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        set(_compiler gnu)
    elseif(MSVC)
        set(_compiler msvc)
    endif()
    set(_targets any)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        list(APPEND _targets 32-bit)
        if(QUORIN_X86_32)
            list(APPEND _targets x86-32)
        endif()
    endif()
    foreach(_rule IN LISTS _rules)
        separate_arguments(_rule UNIX_COMMAND "${_rule}")
        list(POP_FRONT _rule _rule_compiler _rule_target)
        if(_rule_compiler STREQUAL _compiler AND _rule_target IN_LIST _targets)
            target_compile_options(${target} PRIVATE ${_rule})
        endif()
    endforeach()
endfunction()
