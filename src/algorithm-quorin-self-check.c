/*
 * The self-check (algorithm-quorin-self-check.h): a few calls of the
 * formulas whose reference bits change under a known fault, run on the FPU
 * as it is set when the check is called.
 *
 * Each row is a line of the reference vectors (tests/reference, written by
 * generate_vectors.py from the reference model), chosen because its call
 * gives other bits in the configuration its fault names, as measured under
 * qemu-system on the Cortex-M7 (FPv5 double precision) and RV32IMAFDC
 * boards with GCC 12 and Clang 14 (docs/firmware.md says how); the host
 * tests set the same FPU faults on every host build. A test holds every row
 * to its line of the vector file. Rows whose result would be a NaN are left
 * out: IEEE-754 does not fix a NaN's bits.
 *
 * C, compiled with the firmware's own flags like the formulas: a C caller
 * needs no unwinding information around its calls, whatever the firmware's
 * C++ is built with. It does no floating-point arithmetic of its own
 * (arguments and results are handled as bit patterns), so no flag changes
 * what it compares.
 */
#include "algorithm-quorin-self-check.h"

#include <stdint.h>
#include <string.h>

#include "algorithm-quorin.h"

/* The exports in src/exports.list's order. */
enum self_check_export {
    HEIGHT,  /* getHeight */
    BMI,     /* getBMI */
    BM,      /* getBM */
    ROM,     /* getROM */
    VWC,     /* getVWC */
    VWCOFPC, /* getVWCOFPC */
    BFR,     /* getBFR */
    SFR,     /* getSFR */
    ROSM,    /* getROSM */
    PP,      /* getPP */
    UVI,     /* getUVI */
    BMR,     /* getBMR */
    BODY_AGE /* getBodyAge */
};

/* An int argument or result as its 32 bits (I(-1) is 0xffffffff), a double
   as its 64. */
#define I(value) ((uint64_t)(uint32_t)(int32_t)(value))

struct self_check_row {
    int fault; /* ALGORITHM_QUORIN_SELF_CHECK_... */
    enum self_check_export call;
    uint64_t arguments[6];
    uint64_t expected;
};

/* The rows in the order they run. A fault changes the bits of its own rows
   and of none before them (measured so), so that the first row to fail
   names it: the rounding modes change nearly half of all calls and come
   first, contraction and NaN handling last. */
/* clang-format off */
static const struct self_check_row rows[] = {
    /* Rounding mode: each of these rounds to other bits toward zero, upward and
       downward, and (RISC-V) to nearest with ties away from zero; nothing below
       changes them. */
    /* getVWCOFPC(36.96, 9.20304, 100.0) -> 27.75696 */
    {ALGORITHM_QUORIN_SELF_CHECK_ROUNDING_MODE, VWCOFPC, {0x40427ae147ae147b, 0x402267f4dbdf8f47, 0x4059000000000000}, 0x403bc1c8216c6152},
    /* getVWCOFPC(62.9, 24.53098169333794, 69.6) -> 26.70483674143679 */
    {ALGORITHM_QUORIN_SELF_CHECK_ROUNDING_MODE, VWCOFPC, {0x404f733333333333, 0x403887ee6a8fa941, 0x4051666666666666}, 0x403ab4702e417d7f},
    /* getPP(50.0, 0.0, 2.0, 118.66, 39, 2) -> 37.48735884038429 */
    {ALGORITHM_QUORIN_SELF_CHECK_ROUNDING_MODE, PP, {0x4049000000000000, 0x0000000000000000, 0x4000000000000000, 0x405daa3d70a3d70a, I(39), I(2)}, 0x4042be61c6446efa},
    /* Flush-to-zero: a subnormal argument (flushed on the way in) or a
       subnormal result (flushed on the way out). */
    /* getBMI(-5e-324, 1.07) -> -0.1 */
    {ALGORITHM_QUORIN_SELF_CHECK_FLUSH_TO_ZERO, BMI, {0x8000000000000001, 0x3ff11eb851eb851f}, 0xbfb999999999999a},
    /* getVWCOFPC(24.69, 12.875835, 2.2250738585072014e-308) -> 2.628738970159075e-309 */
    {ALGORITHM_QUORIN_SELF_CHECK_FLUSH_TO_ZERO, VWCOFPC, {0x4038b0a3d70a3d71, 0x4029c06d71f36263, 0x0010000000000000}, 0x0001e3e87fb0ba48},
    /* getROSM(79, 1, 5e-324, -66.7) -> 5e-324 */
    {ALGORITHM_QUORIN_SELF_CHECK_FLUSH_TO_ZERO, ROSM, {I(79), I(1), 0x0000000000000001, 0xc050accccccccccd}, 0x0000000000000001},
    /* Single-precision constants: coefficients rounded to float. */
    /* getSFR(2, 30, 26.7) -> 25.0492 */
    {ALGORITHM_QUORIN_SELF_CHECK_SINGLE_PRECISION_CONSTANTS, SFR, {I(2), I(30), 0x403ab33333333333}, 0x40390c985f06f694},
    /* getBFR(1, 22.8, 500, 30) -> 17.7125716109557 */
    {ALGORITHM_QUORIN_SELF_CHECK_SINGLE_PRECISION_CONSTANTS, BFR, {I(1), 0x4036cccccccccccd, I(500), I(30)}, 0x4031b66b17d51cde},
    /* getROM(1, 70.0, 1.75, 30, 500) -> 52.41400000000001 */
    {ALGORITHM_QUORIN_SELF_CHECK_SINGLE_PRECISION_CONSTANTS, ROM, {I(1), 0x4051800000000000, 0x3ffc000000000000, I(30), I(500)}, 0x404a34fdf3b645a3},
    /* Reciprocal: a division by 100 or 10 done as a multiplication. */
    /* getHeight(201) -> 2.01 */
    {ALGORITHM_QUORIN_SELF_CHECK_RECIPROCAL, HEIGHT, {I(201)}, 0x4000147ae147ae14},
    /* getBMI(55.0, 1.62) -> 20.9 */
    {ALGORITHM_QUORIN_SELF_CHECK_RECIPROCAL, BMI, {0x404b800000000000, 0x3ff9eb851eb851ec}, 0x4034e66666666666},
    /* getVWCOFPC(100.0, 17.7, 73.2) -> 60.243599999999994 */
    {ALGORITHM_QUORIN_SELF_CHECK_RECIPROCAL, VWCOFPC, {0x4059000000000000, 0x4031b33333333333, 0x40524ccccccccccd}, 0x404e1f2e48e8a71d},
    /* Reassociation: the terms of a sum added in another order. */
    /* getVWC(1, 26.1, 631, 30) -> 53.34240724544173 */
    {ALGORITHM_QUORIN_SELF_CHECK_REASSOCIATION, VWC, {I(1), 0x403a19999999999a, I(631), I(30)}, 0x404aabd400288af7},
    /* getPP(17.7, 60.1, 2.9, 70.0, 30, 1) -> 17.72685714285714 */
    {ALGORITHM_QUORIN_SELF_CHECK_REASSOCIATION, PP, {0x4031b33333333333, 0x404e0ccccccccccd, 0x4007333333333333, 0x4051800000000000, I(30), I(1)}, 0x4031ba134f496f77},
    /* Contraction: a product and a sum fused, one row for each formula that has
       both. */
    /* getBM(2, 0.0, 1.62, 30, 550, 55.0) -> 2.4288600000000002 */
    {ALGORITHM_QUORIN_SELF_CHECK_CONTRACTION, BM, {I(2), 0x0000000000000000, 0x3ff9eb851eb851ec, I(30), I(550), 0x404b800000000000}, 0x40036e4e26d48020},
    /* getROM(1, 60.0, 1.75, 30, 400) -> 52.4548 */
    {ALGORITHM_QUORIN_SELF_CHECK_CONTRACTION, ROM, {I(1), 0x404e000000000000, 0x3ffc000000000000, I(30), I(400)}, 0x404a3a36e2eb1c43},
    /* getVWC(2, 38.4, 743, 5) -> 38.71461553621279 */
    {ALGORITHM_QUORIN_SELF_CHECK_CONTRACTION, VWC, {I(2), 0x4043333333333333, I(743), I(5)}, 0x40435b78859a9fac},
    /* getBFR(2, 20.9, 550, 30) -> 26.7085081955171 */
    {ALGORITHM_QUORIN_SELF_CHECK_CONTRACTION, BFR, {I(2), 0x4034e66666666666, I(550), I(30)}, 0x403ab560cb08b1a5},
    /* getSFR(2, 15, 58.08) -> 52.538079999999994 */
    {ALGORITHM_QUORIN_SELF_CHECK_CONTRACTION, SFR, {I(2), I(15), 0x404d0a3d70a3d70a}, 0x404a44dfce3150da},
    /* getROSM(82, 2, 75.0, 41.6) -> 63.915000000000006 */
    {ALGORITHM_QUORIN_SELF_CHECK_CONTRACTION, ROSM, {I(82), I(2), 0x4052c00000000000, 0x4044cccccccccccd}, 0x404ff51eb851eb86},
    /* getUVI(2, 100.50710382513661, 1.27, 43, 536) -> 18 */
    {ALGORITHM_QUORIN_SELF_CHECK_CONTRACTION, UVI, {I(2), 0x40592074639a28d9, 0x3ff451eb851eb852, I(43), I(536)}, I(18)},
    /* getBMR(2, 107.81955276355005, 1.83, 18, 942) -> 1709 */
    {ALGORITHM_QUORIN_SELF_CHECK_CONTRACTION, BMR, {I(2), 0x405af4738d6f32cf, 0x3ffd47ae147ae148, I(18), I(942)}, I(1709)},
    /* getBodyAge(18, 28.944444444444436, 1) -> 21 */
    {ALGORITHM_QUORIN_SELF_CHECK_CONTRACTION, BODY_AGE, {I(18), 0x403cf1c71c71c71a, I(1)}, I(21)},
    /* Finite math: a NaN argument taken for a number. */
    /* getBMR(1, nan, 1.65, 35, 307) -> 0 */
    {ALGORITHM_QUORIN_SELF_CHECK_FINITE_MATH, BMR, {I(1), 0x7ff8000000000000, 0x3ffa666666666666, I(35), I(307)}, I(0)},
    /* getBodyAge(30, nan, 1) -> 0 */
    {ALGORITHM_QUORIN_SELF_CHECK_FINITE_MATH, BODY_AGE, {I(30), 0x7ff8000000000000, I(1)}, I(0)},
};
/* clang-format on */

/* The value as read from memory that the compiler cannot see into: the
   rows' arguments reach the formulas at run time, on this FPU, and no
   compiler folds a call into a constant (rounded to nearest whatever the
   FPU is set to). */
static uint64_t at_run_time(uint64_t value) {
    const volatile uint64_t kept = value;
    return kept;
}

static double d(uint64_t bits) {
    double value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

static int n(uint64_t bits) {
    const uint32_t word = (uint32_t)bits;
    return word <= INT32_MAX ? (int)word : -(int)~word - 1;
}

static uint64_t double_bits(double value) {
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

static uint64_t int_bits(int value) { return I(value); }

static uint64_t result_of(const struct self_check_row* row) {
    uint64_t a[6];
    for (int k = 0; k < 6; ++k) {
        a[k] = at_run_time(row->arguments[k]);
    }
    switch (row->call) {
        case HEIGHT:
            return double_bits(getHeight(n(a[0])));
        case BMI:
            return double_bits(getBMI(d(a[0]), d(a[1])));
        case BM:
            return double_bits(getBM(n(a[0]), d(a[1]), d(a[2]), n(a[3]), n(a[4]), d(a[5])));
        case ROM:
            return double_bits(getROM(n(a[0]), d(a[1]), d(a[2]), n(a[3]), n(a[4])));
        case VWC:
            return double_bits(getVWC(n(a[0]), d(a[1]), n(a[2]), n(a[3])));
        case VWCOFPC:
            return double_bits(getVWCOFPC(d(a[0]), d(a[1]), d(a[2])));
        case BFR:
            return double_bits(getBFR(n(a[0]), d(a[1]), n(a[2]), n(a[3])));
        case SFR:
            return double_bits(getSFR(n(a[0]), n(a[1]), d(a[2])));
        case ROSM:
            return double_bits(getROSM(n(a[0]), n(a[1]), d(a[2]), d(a[3])));
        case PP:
            return double_bits(getPP(d(a[0]), d(a[1]), d(a[2]), d(a[3]), n(a[4]), n(a[5])));
        case UVI:
            return int_bits(getUVI(n(a[0]), d(a[1]), d(a[2]), n(a[3]), n(a[4])));
        case BMR:
            return int_bits(getBMR(n(a[0]), d(a[1]), d(a[2]), n(a[3]), n(a[4])));
        case BODY_AGE:
            return int_bits(getBodyAge(n(a[0]), d(a[1]), n(a[2])));
    }
    return ~row->expected; /* (no such export: never equal) */
}

int algorithm_quorin_self_check(void) {
    for (size_t r = 0; r < sizeof rows / sizeof rows[0]; ++r) {
        if (result_of(&rows[r]) != rows[r].expected) {
            return rows[r].fault;
        }
    }
    return ALGORITHM_QUORIN_SELF_CHECK_PASSED;
}
