# The thirteen formulas as a host library's own code (the JNI library
# compiles them in rather than loading the shared library beside it):
# src/algorithm-quorin.cpp once per toolchain, as an OBJECT target that
# carries what its objects need, so that a library linking it copies no flag:
#
#   quorin_embedded_formulas(<target>)
#   target_link_libraries(<host library> PRIVATE <target>)
#
# Its objects are compiled with the evaluation flags and the source's
# pragmas (cmake/FloatingPoint.cmake), position-independent, with hidden
# symbols (ALGORITHM_QUORIN_EMBEDDED, which the host's own code sees too,
# so that its calls bind to these objects), without exceptions or RTTI (the
# formulas use neither). Needs FloatingPoint and Reproducible included.
get_filename_component(_quorin_formulas_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

function(quorin_embedded_formulas target)
    add_library(${target} OBJECT ${_quorin_formulas_root}/src/algorithm-quorin.cpp)
    target_compile_features(${target} PRIVATE cxx_std_17)
    target_include_directories(${target}
        PUBLIC ${_quorin_formulas_root}/include
        PRIVATE ${_quorin_formulas_root}/src)
    target_compile_definitions(${target} PUBLIC ALGORITHM_QUORIN_EMBEDDED)
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        target_compile_options(${target} PRIVATE -fno-exceptions -fno-rtti)
    endif()
    quorin_exact_floating_point(${target})
    quorin_reproducible(${target})
endfunction()
