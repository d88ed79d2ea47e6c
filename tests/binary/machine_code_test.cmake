# The instruction names the floating-point checks know, one row per
# instruction: its mnemonic as objdump prints it and its kinds. Each CPU's
# fused forms, its plain multiplies, and the look-alikes that are neither.
# Kinds are separated by commas.
#   cmake -P machine_code_test.cmake
include(${CMAKE_CURRENT_LIST_DIR}/machine_code.cmake)

set(rows
    # x86-64 and 32-bit x86
    "vfmadd231sd=fused" "vfnmsub132pd=fused" "vfmaddsub213pd=fused" "vfmaddsd=fused"
    "mulsd=multiply,sse2" "vmulpd=multiply,sse2" "addsd=sse2" "divsd=sse2"
    "fmull=multiply,x87" "fmulp=multiply,x87" "fimull=multiply,x87" "faddl=x87" "fdivrp=x87"
    "fsubrl=x87" "fsqrt=x87" "frndint=x87" "fistpl=x87" "fisttpll=x87"
    "fldl=x87_exact" "fstpl=x87_exact" "fildll=x87_exact" "fxch=x87_exact" "fucomip=x87_exact"
    "imul=" "mul=" "mulx=" "movsd=" "cvtsi2sd="
    # AArch64
    "fmadd=fused" "fnmsub=fused" "fmla=fused" "fmls=fused" "fmlal2=fused" "fnmla=fused"
    "fmad=fused" "fnmsb=fused" "fnmul=multiply" "fmulx=multiply" "fmax=" "fmaxnm=" "fmov="
    # RISC-V
    "fmadd.d=fused" "fnmsub.d=fused" "fmsub.s=fused" "vfmacc.vv=fused" "vfwnmsac.vf=fused"
    "fmul.d=multiply" "vfmul.vv=multiply" "fmv.d=" "fcvt.d.w=" "mulw="
    # POWER
    "fmadd=fused" "fmadds=fused" "fmsub.=fused" "fnmadd=fused" "xsmaddadp=fused"
    "xsmaddmdp=fused" "xsnmsubadp=fused" "xvmaddadp=fused" "xsmaddqp=fused" "xsmaddqpo=fused"
    "fmul=multiply,x87" "fmuls=multiply,x87" "fmul.=multiply" "xsmuldp=multiply"
    "xvmuldp=multiply" "fmr=" "mulld="
    # s390x
    "madbr=fused" "madb=fused" "msdbr=fused" "msdb=fused" "maebr=fused" "vfma=fused"
    "wfmadb=fused" "vfnmsdb=fused" "wfmaxb=fused" "mdbr=multiply" "mdb=multiply"
    "meebr=multiply" "wfmdb=multiply" "vfmdb=multiply" "vfmax=" "wfmaxdb=" "msgr=" "msr="
    # 32-bit ARM
    "vfma.f64=fused" "vfms.f64=fused" "vfnma.f64=fused" "vfnms.f64=fused" "vfmaeq.f64=fused"
    "vfmal.f16=fused" "vmul.f64=multiply" "vnmul.f64=multiply" "vmla.f64=multiply"
    "vmls.f64=multiply" "vnmls.f64=multiply" "vmlagt.f64=multiply" "vmull.s16=" "vmov.f64=")

set(wrong)
foreach(row IN LISTS rows)
    string(REGEX MATCH "^([^=]*)=(.*)$" _ "${row}")
    set(mnemonic "${CMAKE_MATCH_1}")
    set(expected "${CMAKE_MATCH_2}")
    string(REPLACE "," ";" expected "${expected}")
    quorin_instruction_kinds("${mnemonic}" kinds)
    if(NOT kinds STREQUAL expected)
        string(REPLACE ";" "," kinds "${kinds}")
        string(REPLACE ";" "," expected "${expected}")
        list(APPEND wrong "${mnemonic}: kinds '${kinds}', expected '${expected}'")
    endif()
endforeach()
if(wrong)
    list(JOIN wrong "\n  " wrong)
    message(FATAL_ERROR "instruction kinds:\n  ${wrong}")
endif()
list(LENGTH rows count)
message(STATUS "${count} instruction names sorted as expected")
