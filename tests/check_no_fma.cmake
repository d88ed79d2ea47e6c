# Disassembles the built library with the toolchain's objdump and fails if
# any function holds a fused multiply-add: one would round a*b+c once where
# the formulas round twice, and change the last bit of some results. The
# instruction names of every CPU the library is built for are in
# machine_code.cmake.
#   cmake -DOBJDUMP=<objdump> -DLIBRARY=<file> -P check_no_fma.cmake
# It also fails when it finds no multiply at all, so that an empty listing
# or one from a disassembler or CPU it does not know cannot pass; where
# doubles are in software, it asks for a call of the multiply routine instead.
include(${CMAKE_CURRENT_LIST_DIR}/machine_code.cmake)

quorin_scan_machine_code("${OBJDUMP}" "${LIBRARY}")
quorin_refuse(fused "fused multiply-add instructions")
if(DEFINED SOFTWARE_MULTIPLY)
    # A CPU without double-precision instructions (-DNM=<nm>
    # -DSOFTWARE_MULTIPLY=__aeabi_dmul): the compiler's run-time routine
    # multiplies, one rounding per product, and the library must call it.
    execute_process(COMMAND "${NM}" --undefined-only "${LIBRARY}" OUTPUT_VARIABLE undefined)
    if(NOT undefined MATCHES "U ${SOFTWARE_MULTIPLY}\n")
        message(FATAL_ERROR "${LIBRARY} does not call ${SOFTWARE_MULTIPLY}: are doubles in "
                            "software on this CPU?")
    endif()
    message(STATUS "no fused multiply-add; doubles multiplied by ${SOFTWARE_MULTIPLY}")
    return()
endif()
quorin_require(multiply "floating-point multiply")
list(LENGTH quorin_multiply multiplies)
message(STATUS "no fused multiply-add; ${multiplies} separate multiplies")
