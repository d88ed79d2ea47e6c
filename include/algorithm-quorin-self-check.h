/*
 * algorithm-quorin's self-check: one call that a firmware (or any host that
 * compiles src/algorithm-quorin.cpp itself) makes at start-up or in its own
 * test, to learn whether the formulas, as its build compiled them and as
 * its FPU is set at that moment, give the reference bits.
 *
 * It calls the formulas with a small table of arguments chosen from the
 * reference vectors (tests/reference) because each gives other bits under a
 * known fault, and compares every result bit for bit with the reference's.
 * It returns ALGORITHM_QUORIN_SELF_CHECK_PASSED (0), or the fault that the
 * first row to give other bits was chosen to expose. The rows are in
 * src/algorithm-quorin-self-check.cpp, which is compiled beside the
 * formulas; it is not part of the shared library.
 *
 * Passing proves that this build and this FPU state reproduce the reference
 * bits of every row, and so that none of the faults below is present as it
 * was measured on the boards of docs/firmware.md. It is not a test of every
 * argument: the library's own tests run the 260,000 reference calls.
 *
 * It takes a few thousand instructions with a double-precision FPU, and a
 * few hundred thousand where doubles are in software; it allocates nothing,
 * keeps no state and changes no FPU setting.
 */
#ifndef ALGORITHM_QUORIN_SELF_CHECK_H
#define ALGORITHM_QUORIN_SELF_CHECK_H

#ifdef __cplusplus
extern "C" {
#endif

enum {
    ALGORITHM_QUORIN_SELF_CHECK_PASSED = 0,
    /* a * b + c fused into one multiply-add, which rounds once (Clang's
       -ffp-contract=fast with the file's pragmas taken out; GCC's default
       without them, on an FPU with a fused multiply-add) */
    ALGORITHM_QUORIN_SELF_CHECK_CONTRACTION = 1,
    /* the additions of a formula regrouped (-fassociative-math and the
       flags that include it, were the file's guards taken out) */
    ALGORITHM_QUORIN_SELF_CHECK_REASSOCIATION = 2,
    /* a division by a constant made a multiplication by its reciprocal
       (-freciprocal-math and the flags that include it) */
    ALGORITHM_QUORIN_SELF_CHECK_RECIPROCAL = 3,
    /* subnormal numbers flushed to zero: the FPU's flush-to-zero mode
       (FPSCR.FZ on Arm, MXCSR's FTZ and DAZ on x86), or start-up code that
       sets it (a program linked with -ffast-math) */
    ALGORITHM_QUORIN_SELF_CHECK_FLUSH_TO_ZERO = 4,
    /* the FPU rounding other than to nearest, ties to even (FPSCR.RMode on
       Arm, frm on RISC-V, MXCSR on x86, fesetround) */
    ALGORITHM_QUORIN_SELF_CHECK_ROUNDING_MODE = 5,
    /* the coefficients rounded to float (-fsingle-precision-constant, were
       the file's check taken out) */
    ALGORITHM_QUORIN_SELF_CHECK_SINGLE_PRECISION_CONSTANTS = 6,
    /* a NaN argument taken for a number (-ffinite-math-only, were the
       file's guards taken out) */
    ALGORITHM_QUORIN_SELF_CHECK_FINITE_MATH = 7
};

/* 0 when every row gives its reference bits; otherwise the
   ALGORITHM_QUORIN_SELF_CHECK_ value of the first row that does not. */
int algorithm_quorin_self_check(void);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* ALGORITHM_QUORIN_SELF_CHECK_H */
