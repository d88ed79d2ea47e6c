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

# Attach the evaluation flags to a target. They come after the user's flags
# on the command line, so -O3 -march=native cannot bring contraction back.
function(quorin_exact_floating_point target)
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        target_compile_options(${target} PRIVATE -ffp-contract=off -fno-fast-math)
        # 32-bit x86: SSE2 arithmetic, never the x87 unit's extended precision.
        if(QUORIN_X86_32)
            target_compile_options(${target} PRIVATE -msse2 -mfpmath=sse)
        endif()
    elseif(MSVC)
        target_compile_options(${target} PRIVATE /fp:precise)
        if(CMAKE_SIZEOF_VOID_P EQUAL 4)
            target_compile_options(${target} PRIVATE /arch:SSE2)
        endif()
    endif()
endfunction()
