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

include("${CMAKE_CURRENT_LIST_DIR}/FloatingPointFlags.cmake")

# 32-bit x86, where the compilers' default arithmetic is the x87 unit's.
quorin_is_x86_32(QUORIN_X86_32 "${CMAKE_SIZEOF_VOID_P}" "${CMAKE_SYSTEM_PROCESSOR}")

# Attach the evaluation flags (cmake/floating-point-flags.txt) to a target. They come after the user's flags on the command line, so
# -O3 -march=native cannot bring contraction back.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${QUORIN_FLOATING_POINT_RULES}")
function(quorin_exact_floating_point target)
    set(compiler none)
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        set(compiler gnu)
    elseif(MSVC)
        set(compiler msvc)
    endif()
    quorin_floating_point_flags(flags ${compiler} "${CMAKE_SIZEOF_VOID_P}" "${CMAKE_SYSTEM_PROCESSOR}")
    target_compile_options(${target} PRIVATE ${flags})
endfunction()
