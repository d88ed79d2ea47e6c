# What the floating-point checks look for in a disassembly: which
# instructions fuse a multiply and an add into one rounding, which multiply,
# and which are x87 or SSE2 arithmetic. Included by check_no_fma.cmake,
# check_no_x87.cmake and the table test of these names.
cmake_policy(VERSION 3.25)  # they run as scripts, which start with old policies

# Fused multiply-add, one rounding for a*b+c where the formulas round twice.
set(QUORIN_FUSED_FORMS
    # x86 FMA3 vfmadd231sd.., vfnmsub132pd.., vfmaddsub.., vfmsubadd..,
    # FMA4 vfmaddsd.. (AVX-512 shares the names)
    "vfn?m(add|sub|addsub|subadd)(132|213|231)?[ps][sdh]"
    # scalar: AArch64 fmadd, fmsub, fnmadd, fnmsub; RISC-V fmadd.d, ..;
    # POWER fmadd, fmadds and the record forms fmadd., ..
    "fn?m(add|sub)s?(\\.[a-z]*)?"
    # AArch64 vector fmla, fmls, fmlal, fmlsl2; SVE fnmla, fnmls, fmad,
    # fmsb, fnmad, fnmsb
    "fn?ml[as]" "fml[as]l2?" "fn?m(ad|sb)"
    # RISC-V vector vfmacc.vv, vfnmsub.vf, vfwmacc.vv, ..
    "vfw?n?m(acc|add|sac|sub)\\.v[vf]"
    # POWER VSX xsmaddadp, xsmaddmdp, xsnmsubadp, xvmaddadp, xsmaddqp, ..
    "x[sv]n?m(add|sub)[am]?[sdq]po?"
    # s390x madbr, madb, msdbr, msdb (and the short forms maebr, ..); vector
    # vfma, wfmadb, vfnmsdb, wfmaxb (not vfmax.., the maximum)
    "m[as][de]br?" "[vw]fn?m[as]([sd]b|xb)?"
    # 32-bit ARM VFPv4 vfma.f64, vfms.f64, vfnma.f64, vfnms.f64, also
    # conditional (vfmaeq.f64); NEON vfmal, vfmsl
    "vfn?m[as]([a-z][a-z])?\\.f[0-9]+" "vfm[as]l(\\.f16)?")

# A multiply rounded on its own: what the formulas' products compile to
# where nothing is fused.
set(QUORIN_MULTIPLY_FORMS
    # x86 SSE2/AVX mulsd, vmulsd, mulpd, ..; x87 fmul, fmull, fmulp, fimull
    "v?mul[ps][sdh]" "fimul[ls]?"
    # fmul: AArch64 (also fnmul, fmulx), RISC-V fmul.d, POWER fmul, fmuls,
    # fmul., x87 fmull, fmulp
    "fn?mul[lspx]?(\\.[a-z]*)?"
    # POWER VSX xsmuldp, xvmuldp, ..; RISC-V vector vfmul.vv, vfwmul.vf
    "x[sv]mul[sdq]po?" "vfw?mul\\.v[vf]"
    # s390x mdbr, mdb, meebr, mdebr, mxbr, ..; vector vfm, vfmdb, wfmdb, ..
    "m(d|ee|de|x|xd)br?" "[vw]fm([sd]b|xb)?"
    # 32-bit ARM vmul.f64, vnmul.f64, and the multiply-accumulates vmla,
    # vmls, vnmla, vnmls, which round the product before adding it (not fused)
    "vn?(mul|ml[as])([a-z][a-z])?\\.f[0-9]+")

# x87 arithmetic and conversions: rounded to the x87 unit's precision or
# by its control word, never binary64 one operation at a time. The names
# mean x87 only in an x86 disassembly: AArch64 and POWER reuse fadd, fmul, ..
set(QUORIN_X87_FORMS
    # fadd, faddl, faddp, fiaddl, fsubr, fsubrp, fmull, fdivrl, fidivr, ..
    "fi?(add|sub|subr|mul|div|divr)[lsp]?"
    "f(sqrt|prem|prem1|rndint|scale|xtract|sin|cos|sincos|ptan|patan|2xm1|yl2x|yl2xp1)"
    # to an integer by the control word's rounding: fist, fistpl, fisttpll, ..
    "fistt?p?(s|l|ll|q)?")

# The x87 instructions that change no value: loads and stores of a binary64
# (widening to 80 bits is exact, and so is narrowing back a value that was a
# binary64), integer loads (exact in 64 bits of significand), exchanges,
# the constants 0 and 1, sign changes and comparisons.
set(QUORIN_X87_EXACT_FORMS
    "fld[lst]?" "fld1" "fldz" "fstp?[lst]?" "fild(s|l|ll|q)?" "fxch" "fchs" "fabs"
    "fu?com(i|ip|p|pp)?[ls]?" "ftst" "fxam")

# SSE2/AVX binary64 arithmetic: addsd, vmulsd, divpd, sqrtsd, ..
set(QUORIN_SSE2_FORMS "v?(add|sub|mul|div|sqrt)[sp]d")

set(QUORIN_INSTRUCTION_KINDS fused multiply x87 x87_exact sse2)

# Sets <out> to the kinds of <mnemonic>, a list of fused, multiply, x87,
# x87_exact and sse2 (empty for any other instruction). A fused instruction is not also
# counted as a multiply.
function(quorin_instruction_kinds mnemonic out)
    set(kinds)
    foreach(kind IN LISTS QUORIN_INSTRUCTION_KINDS)
        # One form at a time: CMake's regular expressions allow few groups.
        string(TOUPPER "QUORIN_${kind}_FORMS" forms)
        foreach(form IN LISTS ${forms})
            if(mnemonic MATCHES "^${form}$")
                list(APPEND kinds ${kind})
                break()
            endif()
        endforeach()
    endforeach()
    list(FIND kinds fused at)
    if(at GREATER -1)
        list(REMOVE_ITEM kinds multiply)
    endif()
    set(${out} "${kinds}" PARENT_SCOPE)
endfunction()

# The checks' own tests hand them a listing instead of a library:
#   cmake -DLISTING=<objdump output> -P check_....cmake
if(DEFINED LISTING AND NOT DEFINED LIBRARY)
    set(LIBRARY "${LISTING}")
    set(OBJDUMP "objdump")
endif()

# Disassembles <file> with <objdump> (or reads the listing from the file
# LISTING names) and sets, in the caller's scope,
# quorin_<kind> for each kind above to the list of its instructions, each as
# "function: instruction line".
function(quorin_scan_machine_code objdump file)
    if(DEFINED LISTING)
        file(READ "${LISTING}" listing)
    else()
        execute_process(
            COMMAND "${objdump}" -d --no-show-raw-insn "${file}"
            OUTPUT_VARIABLE listing
            RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "${objdump} failed on ${file}")
        endif()
    endif()

    string(REPLACE ";" "," listing "${listing}")
    string(REPLACE "\n" ";" lines "${listing}")
    set(function "?")
    foreach(kind IN LISTS QUORIN_INSTRUCTION_KINDS)
        set(quorin_${kind})
    endforeach()
    foreach(line IN LISTS lines)
        if(line MATCHES "^[0-9a-fA-F]+ <([^>]+)>:")
            set(function "${CMAKE_MATCH_1}")
        elseif(line MATCHES "^ *[0-9a-fA-F]+:[ \t]+([a-z0-9.]+)")
            quorin_instruction_kinds("${CMAKE_MATCH_1}" kinds)
            string(STRIP "${line}" line)
            string(REPLACE "\t" " " line "${line}")
            foreach(kind IN LISTS kinds)
                list(APPEND quorin_${kind} "${function}: ${line}")
            endforeach()
        endif()
    endforeach()
    foreach(kind IN LISTS QUORIN_INSTRUCTION_KINDS)
        set(quorin_${kind} "${quorin_${kind}}" PARENT_SCOPE)
    endforeach()
endfunction()

# After a scan: fails, listing them, if it found any instruction of <kind>
# (<what> names them in the message).
function(quorin_refuse kind what)
    list(LENGTH quorin_${kind} count)
    if(count GREATER 0)
        list(JOIN quorin_${kind} "\n  " found)
        message(FATAL_ERROR "${count} ${what} in ${LIBRARY}:\n  ${found}")
    endif()
endfunction()

# After a scan: fails if it found no instruction of <kind>, so that an empty
# listing, or one from a disassembler or CPU this file does not know, cannot
# pass a check.
function(quorin_require kind what)
    list(LENGTH quorin_${kind} count)
    if(count EQUAL 0)
        message(FATAL_ERROR "no ${what} found in ${LIBRARY}: is ${OBJDUMP} the disassembler "
                            "for its CPU, and does machine_code.cmake know that CPU?")
    endif()
endfunction()
