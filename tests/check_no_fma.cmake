# Disassembles the built library with the toolchain's objdump and fails if
# any function holds a fused multiply-add: one would round a*b+c once where
# the formulas round twice, and change the last bit of some results.
#   cmake -DOBJDUMP=<objdump> -DLIBRARY=<file> -P check_no_fma.cmake
#
# x86: FMA3 vfmadd132sd.., vfmsub.., vfnmadd.., vfnmsub.., vfmaddsub..,
#      vfmsubadd.., and FMA4 vfmaddsd... (AVX-512 forms share the names).
# AArch64: scalar fmadd, fmsub, fnmadd, fnmsub; vector fmla, fmls (also by
#      element), SVE fmad, fmsb, fnmla, fnmls, fnmad, fnmsb.
set(fused "^(vfn?m(add|sub)|vfmaddsub|vfmsubadd|fn?madd|fn?msub|fn?ml[as]|fn?mad|fn?msb)")
# A multiply the check must see, so that an empty or foreign disassembly
# cannot pass: x86 mulsd/vmulsd/mulpd.., AArch64 fmul.
set(multiply "^(v?mul[sp]d|fmul)")

execute_process(
    COMMAND "${OBJDUMP}" -d --no-show-raw-insn "${LIBRARY}"
    OUTPUT_VARIABLE listing
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} failed on ${LIBRARY}")
endif()

string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(function "?")
set(found)
set(multiplies 0)
foreach(line IN LISTS lines)
    if(line MATCHES "^[0-9a-fA-F]+ <([^>]+)>:")
        set(function "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^ *[0-9a-fA-F]+:[ \t]+([a-z0-9.]+)")
        set(mnemonic "${CMAKE_MATCH_1}")
        if(mnemonic MATCHES "${fused}")
            list(APPEND found "${function}: ${line}")
        elseif(mnemonic MATCHES "${multiply}")
            math(EXPR multiplies "${multiplies} + 1")
        endif()
    endif()
endforeach()

if(found)
    list(JOIN found "\n  " found)
    message(FATAL_ERROR "fused multiply-add in ${LIBRARY}:\n  ${found}")
endif()
if(multiplies EQUAL 0)
    message(FATAL_ERROR "no floating-point multiply found in ${LIBRARY}: is ${OBJDUMP} the right disassembler?")
endif()
message(STATUS "no fused multiply-add; ${multiplies} separate multiplies")
