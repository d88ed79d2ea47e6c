# 32-bit x86: disassembles the built library with the toolchain's objdump
# and fails if any function computes with the x87 unit, whose 80-bit
# registers round a result differently from binary64 (and round it again
# when it is stored). The arithmetic must be SSE2's, one binary64 rounding
# per operation, so the check also fails when it finds none.
#   cmake -DOBJDUMP=<objdump> -DLIBRARY=<file> -P check_no_x87.cmake
#
# What x87 code stays is listed, and changes no value: the i386 calling
# convention returns a double in st(0), so each function that returns one
# loads it there (fldl) and its caller stores it back; 32-bit x86 has no
# SSE2 conversion from a 64-bit integer, so that goes through fildll and
# fstpl, the one rounding a C conversion does.
include(${CMAKE_CURRENT_LIST_DIR}/machine_code.cmake)

quorin_scan_machine_code("${OBJDUMP}" "${LIBRARY}")
quorin_refuse(x87 "x87 arithmetic instructions")
quorin_require(sse2 "SSE2 arithmetic")
list(LENGTH quorin_sse2 sse2)

# The x87 instructions left, by name: "fldl x23, fstpl x2".
set(left)
foreach(instruction IN LISTS quorin_x87_exact)
    string(REGEX MATCH "^[^:]*: [0-9a-fA-F]+: ([a-z0-9]+)" mnemonic "${instruction}")
    list(APPEND left "${CMAKE_MATCH_1}")
endforeach()
set(tally)
set(names ${left})
list(REMOVE_DUPLICATES names)
foreach(name IN LISTS names)
    set(count ${left})
    list(FILTER count INCLUDE REGEX "^${name}$")
    list(LENGTH count count)
    list(APPEND tally "${name} x${count}")
endforeach()
list(JOIN tally ", " tally)
message(STATUS "no x87 arithmetic; ${sse2} SSE2 operations; x87 data movement left: ${tally}")
