// The body-composition figures, in the order the public header declares
// them (a host's call order is the header's "typical call order"): height
// and index, bone, muscle, water and fat from the impedance, the rates
// derived from those, then the visceral fat index, metabolic rate and body
// age.
//
// Every expression is written with the grouping of its formula, one IEEE
// operation after another, and nothing here may be fused or reordered. An
// int argument becomes a double exactly where it enters arithmetic (`z` for
// the impedance in ohms, `years` for the age).
//
// Coefficients: where both sexes share one formula and only its numbers
// differ, the numbers sit in a table per sex, picked once (for_sex); where
// the sexes differ in shape, or a formula has only a number or two, each
// sex's branch is written out with its numbers in place. No formula
// branches on the sex twice.
//
// This file and include/algorithm-quorin.h are the whole library: a
// firmware project copies the two into its own build, with its own flags
// and none of ours. src/conventions.hpp hands the shared conventions below
// to the unit tests (it includes this file with
// ALGORITHM_QUORIN_CONVENTIONS_ONLY defined, which leaves out everything
// else).

#if !defined(ALGORITHM_QUORIN_CONVENTIONS_ONLY)

// ---------------------------------------------------------------------------
// The arithmetic this file needs, from whatever build compiles it
//
// Our build compiles the file with cmake/floating-point-flags.txt; a copy in
// another build has only these lines. Where a compiler lets the file keep
// its arithmetic exact, the file says so here; where a flag would change
// the bits and no pragma can take it back, the file refuses to compile and
// names the flag.
//
// Contraction (a * b + c as one fused multiply-add, which rounds once where
// the formula rounds twice), reassociation, a multiplication by a
// reciprocal in place of a division, NaN and infinity assumed away:
//  - GCC ignores the standard pragma and contracts by default wherever the
//    CPU has a fused multiply-add; its optimize pragmas (they add up) set,
//    for every function below them (the conventions' inline helpers
//    included), contraction off and take back what
//    -funsafe-math-optimizations, -fassociative-math, -freciprocal-math,
//    -ffinite-math-only, -fno-signed-zeros and -fno-trapping-math allow.
//  - Clang honours the standard pragma, but its -ffp-contract=fast fuses
//    whatever the pragma says, and no macro tells of that flag. Strict
//    floating-point exceptions keep every operation as written under it
//    too, and under -freciprocal-math, -funsafe-math-optimizations,
//    -ffinite-math-only and the rest (for some more code: a fifth on the
//    Cortex-M7). Clang 14 crashes on strict mode for WebAssembly, where
//    only contraction and reassociation are kept off.
//  - MSVC: its own contraction pragma (its /fp:precise contracted before
//    Visual Studio 2022 17.0).
// algorithm-quorin-self-check.c finds at run time what gets past these.
#if defined(_MSC_VER) && !defined(__clang__)
#pragma fp_contract(off)
#elif defined(__clang__)
#if !defined(__wasm__)
#pragma clang fp exceptions(strict)
#endif
#pragma clang fp reassociate(off)
#pragma STDC FP_CONTRACT OFF
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#pragma GCC optimize("no-unsafe-math-optimizations")
#pragma GCC optimize("no-associative-math")
#pragma GCC optimize("no-reciprocal-math")
#pragma GCC optimize("no-finite-math-only")
#pragma GCC optimize("signed-zeros")
#pragma GCC optimize("trapping-math")
#else
#pragma STDC FP_CONTRACT OFF
#endif

// -ffast-math and -Ofast (MSVC: /fp:fast) reach beyond the functions: they
// change what the C library's headers declare, and on x86 and AArch64 GCC
// and Clang link start-up code that sets the FPU to flush subnormal numbers
// to zero.
#if defined(__FAST_MATH__) || (defined(_MSC_VER) && defined(_M_FP_FAST))
#error \
    "algorithm-quorin.cpp must not be compiled with -ffast-math or -Ofast (/fp:fast): they change the bits of its results. Compile it with -fno-fast-math and -O2 or -O3."
#endif

// Clang for WebAssembly, which has no strict floating-point mode, would
// assume under -ffinite-math-only that no argument is a NaN or an infinity.
#if defined(__clang__) && defined(__wasm__) && defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__
#error \
    "algorithm-quorin.cpp must not be compiled with -ffinite-math-only: the formulas take and give NaN and infinities. Compile it with -fno-finite-math-only."
#endif

// x87 arithmetic (32-bit x86 without SSE2) keeps doubles in 80 bits and
// rounds them again when stored.
#if defined(__FLT_EVAL_METHOD__) && __FLT_EVAL_METHOD__ == 2
#error \
    "algorithm-quorin.cpp must not be compiled for x87 arithmetic: its extended precision changes the bits of the results. Compile it with -msse2 -mfpmath=sse."
#endif

// GCC's -fsingle-precision-constant makes every unsuffixed constant a float,
// rounding the coefficients to 24 bits; a float constant is smaller.
static_assert(sizeof(0.1) == sizeof(double),
              "algorithm-quorin.cpp must not be compiled with -fsingle-precision-constant: it "
              "rounds the formulas' coefficients to float");

#endif  // !ALGORITHM_QUORIN_CONVENTIONS_ONLY

#include "algorithm-quorin.h"

// C headers only: a firmware toolchain may have a C library and no C++
// standard library (riscv64-unknown-elf-g++ with picolibc).
#include <limits.h>
#include <math.h>
#include <stdint.h>

// ---------------------------------------------------------------------------
// What every formula shares: picking the coefficients by sex code, the
// bounds, and round-to-int for the integer figures.

namespace quorin {

constexpr int male = 1;
constexpr int female = 2;

// The coefficients for sex code 1 or 2; nullptr for any other code, which
// selects no formula and leaves the working result at its default.
template <typename Coefficients>
constexpr const Coefficients* for_sex(int sex, const Coefficients& for_male,
                                      const Coefficients& for_female) noexcept {
    if (sex == male) {
        return &for_male;
    }
    if (sex == female) {
        return &for_female;
    }
    return nullptr;
}

// A bound is one ordered comparison: a NaN fails it and passes through
// unchanged, an infinity is bounded like any other value.
constexpr double at_most(double r, double bound) noexcept { return r > bound ? bound : r; }
constexpr double at_least(double r, double bound) noexcept { return bound > r ? bound : r; }

// Round half away from zero (6.5 -> 7, -0.5 -> -1, 0.49999999999999994 -> 0),
// then convert by truncation: the int that the standard library's round
// followed by a cast would give. It is computed here rather than through the
// C runtime's round, which is not correctly rounded everywhere (mingw-w64's
// is floor(x + 0.5), whose addition carries 0.49999999999999994 up to 1).
//
// A cast of a double to int is undefined for NaN and for values outside the
// int range, so those saturate first: NaN gives 0, and anything that rounds
// to a limit or beyond gives that limit. Past those tests the truncated
// value fits in an int, and x - whole is exact (whole and x share sign and
// integer part), so comparing that fraction with one half decides the
// rounding without a second rounding error.
inline int round_to_int(double x) noexcept {
    if (x != x) {  // NaN, the one value unequal to itself
        return 0;
    }
    if (x >= 2147483646.5) {
        return INT_MAX;
    }
    if (x <= -2147483647.5) {
        return INT_MIN;
    }
    const int whole = static_cast<int>(x);
    const double fraction = x - static_cast<double>(whole);
    // Both comparisons as values, not branches: the fraction of a measured
    // figure is as likely to be above one half as below it.
    return whole + static_cast<int>(fraction >= 0.5) - static_cast<int>(fraction <= -0.5);
}

}  // namespace quorin

#if !defined(ALGORITHM_QUORIN_CONVENTIONS_ONLY)

using quorin::at_least;
using quorin::at_most;
using quorin::for_sex;
using quorin::round_to_int;

// ---------------------------------------------------------------------------
// Height and body-mass index

extern "C" double getHeight(int heightCm) { return static_cast<double>(heightCm) / 100.0; }

// Cut, not rounded, to one decimal: floor of ten times the index, then a
// division by ten (not a multiplication by 0.1, which rounds differently).
extern "C" double getBMI(double weight, double height) {
    const double height_squared = height * height;
    const double index = weight / height_squared;
    const double tenths = floor(index * 10.0);
    return tenths / 10.0;
}

// ---------------------------------------------------------------------------
// Bone mass: the male formula has two age bands and the female one none, so
// each sex is written out with its numbers.

extern "C" double getBM(int sex, double /*ignored*/, double height, int age, int impedance,
                        double mass) {
    if (age <= 9) {
        return 1.0;
    }
    double r = 1.0;
    const double z = impedance;
    const double years = age;
    if (sex == quorin::male) {
        const double height_term = (2.0 - (0.00055 * z)) * height;
        if (age > 14) {
            r = ((0.015 * mass) + height_term) - 1.15;
        } else {
            r = (((0.015 * mass) + height_term) + (0.035 * years)) - 1.79;
        }
    } else if (sex == quorin::female) {
        r = ((((0.000022 * z) * mass) + ((4.99 - (0.00284 * z)) * height)) + (0.0012 * z)) - 4.45;
    }
    // Between 2 % and 15 % of the body mass (the upper bound wins when they
    // cross, as they do for a negative mass), and never below 1 kg, which
    // wins over both.
    r = at_least(r, 0.02 * mass);
    r = at_most(r, 0.15 * mass);
    r = at_least(r, 1.0);
    return r;
}

// ---------------------------------------------------------------------------
// Muscle rate: a weight and a height term whose coefficients depend on the
// impedance, m = (p + q*z) * weight + (u - v*z) * height, then a band term.
// The bands differ in shape between the sexes (only the younger male band
// has an age term), so each sex is written out with its numbers.

extern "C" double getROM(int sex, double weight, double height, int age, int impedance) {
    // The gated default 5.0 lies below the lower bound and is returned as is.
    if (age <= 9) {
        return 5.0;
    }
    double r = 5.0;
    const double z = impedance;
    const double years = age;
    const bool older = age > 15;  // this band boundary is 15, not 14
    if (sex == quorin::male) {
        const double m = ((0.2196 + (0.0001262 * z)) * weight) + ((49.64 - (0.031 * z)) * height);
        r = older ? (m + (0.018 * z)) - 36.12 : ((m + (0.018 * z)) + (0.52 * years)) - 46.5;
    } else if (sex == quorin::female) {
        const double m = ((0.0448 + (0.0001555 * z)) * weight) + ((55.76 - (0.032 * z)) * height);
        r = older ? (m + (0.026 * z)) - 45.51 : (m + (0.0225 * z)) - 44.41;
    }
    r = at_most(r, 75.0);
    r = at_least(r, 15.0);
    return r;
}

// ---------------------------------------------------------------------------
// Body water and body fat rate: one shape for both sexes, numbers per sex.
// Each has an impedance index term, 1e6 / ((scale * z - offset) * bmi), and a
// reciprocal term, reciprocal / z.

namespace {

struct ImpedanceIndex {
    double scale, offset;
};

struct AgeBand {
    double per_year, constant;
};

struct FatRateCoefficients {
    ImpedanceIndex index;
    double reciprocal;
    AgeBand younger;  // ages 10 to 14: the age term is subtracted
    AgeBand older;    // 15 and over: the age term is added
};

constexpr FatRateCoefficients fat_male{{1.966, 58.46}, 13176.0, {1.8, 67.04}, {0.067, 36.79}};
constexpr FatRateCoefficients fat_female{{1.803, 45.22}, 18911.0, {0.485, 49.1}, {0.046, 41.5}};

struct WaterCoefficients {
    ImpedanceIndex index;
    double reciprocal;  // subtracted
    AgeBand band;       // the age term is subtracted
};

constexpr WaterCoefficients water_male{{2.688, 78.28}, 10058.0, {0.05, 47.1}};
constexpr WaterCoefficients water_female{{2.467, 75.37}, 14215.0, {0.034, 43.2}};

}  // namespace

extern "C" double getVWC(int sex, double bmi, int impedance, int age) {
    if (age <= 4) {
        return 60.0;
    }
    double r = 60.0;
    if (const WaterCoefficients* k = for_sex(sex, water_male, water_female)) {
        const double z = impedance;
        const double years = age;
        const double index_term = 1000000.0 / (((k->index.scale * z) - k->index.offset) * bmi);
        r = ((index_term - (k->reciprocal / z)) - (k->band.per_year * years)) + k->band.constant;
    }
    r = at_least(r, 20.0);
    r = at_most(r, 70.0);
    return r;
}

// Water in the fat-free mass: percent per cent of what is left of total
// once part is taken away.
extern "C" double getVWCOFPC(double total, double part, double percent) {
    if (part > total) {
        return 60.0;
    }
    return ((total - part) * percent) / 100.0;
}

extern "C" double getBFR(int sex, double bmi, int impedance, int age) {
    if (age <= 9) {
        return 5.0;
    }
    double r = 5.0;
    if (const FatRateCoefficients* k = for_sex(sex, fat_male, fat_female)) {
        const double z = impedance;
        const double years = age;
        const double index_term = -1000000.0 / (((k->index.scale * z) - k->index.offset) * bmi);
        const double reciprocal_term = k->reciprocal / z;
        if (age > 14) {
            r = ((index_term + reciprocal_term) + (k->older.per_year * years)) + k->older.constant;
        } else {
            r = ((index_term + reciprocal_term) - (k->younger.per_year * years)) +
                k->younger.constant;
        }
    }
    // Impedance 0 makes the reciprocal term infinite: the upper bound holds it.
    r = at_most(r, 50.0);
    r = at_least(r, 5.0);
    return r;
}

// ---------------------------------------------------------------------------
// The derived rates, from figures the host already holds: a number or two
// per sex, written in place.

// Subcutaneous fat rate, scaled from the body fat rate.
extern "C" double getSFR(int sex, int age, double fatRate) {
    if (age <= 4) {
        return 10.0;
    }
    double r = 10.0;
    if (sex == quorin::male) {
        r = 0.898 * fatRate;
    } else if (sex == quorin::female) {
        r = (0.876 * fatRate) + 1.66;
    }
    return at_least(r, 10.0);
}

// Skeletal muscle rate, scaled from the muscle rate.
extern "C" double getROSM(int age, int sex, double muscleRate, double /*ignored*/) {
    if (age <= 14) {
        return 0.0;
    }
    double r = 0.0;
    if (sex == quorin::male) {
        r = 0.895 * muscleRate;
    } else if (sex == quorin::female) {
        r = (0.857 * muscleRate) - 0.36;
    }
    return r;  // no bound of any kind
}

namespace {

// The protein's share of what remains, per sex.
constexpr double protein_share_male = 0.8;
constexpr double protein_share_female = 0.75;

}  // namespace

extern "C" double getPP(double percentA, double percentB, double numerator, double denominator,
                        int age, int sex) {
    if (age <= 4) {
        return 10.0;
    }
    double r = 10.0;
    if (const double* share = for_sex(sex, protein_share_male, protein_share_female)) {
        // What remains of 100 after both percentages and the quotient (the
        // quotient is taken away as it is, not as a percentage).
        const double remainder = ((100.0 - percentA) - percentB) - (numerator / denominator);
        r = *share * remainder;
    }
    r = at_least(r, 10.0);
    r = at_most(r, 50.0);
    return r;
}

// ---------------------------------------------------------------------------
// Visceral fat index and basal metabolic rate: one shape for both sexes,
// numbers per sex, then round-to-int.

namespace {

// per_kg * weight - per_metre * height + per_year * years + 0.005 * z + constant
struct VisceralCoefficients {
    double per_kg, per_metre, per_year, constant;
};

constexpr VisceralCoefficients visceral_male{0.224, 25.58, 0.151, 29.0};
constexpr VisceralCoefficients visceral_female{0.183, 15.34, 0.063, 14.2};

// (weight_base + weight_per_ohm * z) * weight + (height_base - height_per_ohm * z) * height
//   + age_numerator / years + per_ohm * z - constant
struct MetabolicCoefficients {
    double weight_base, weight_per_ohm, height_base, height_per_ohm, age_numerator, per_ohm,
        constant;
};

constexpr MetabolicCoefficients metabolic_male{9.937, 0.0015, 1350.0, 0.88, 3088.0, 0.748, 1263.0};
constexpr MetabolicCoefficients metabolic_female{7.194,  0.00307, 1459.0, 0.989,
                                                 3105.0, 0.923,   1386.0};

}  // namespace

extern "C" int getUVI(int sex, double weight, double height, int age, int impedance) {
    if (age <= 4) {
        return 1;
    }
    double r = 1.0;
    if (const VisceralCoefficients* k = for_sex(sex, visceral_male, visceral_female)) {
        const double z = impedance;
        const double years = age;
        r = ((((k->per_kg * weight) - (k->per_metre * height)) + (k->per_year * years)) +
             (0.005 * z)) +
            k->constant;
    }
    // The level is bounded after rounding: 0.4 becomes 0 and then 1.
    int level = round_to_int(r);
    if (level <= 0) {
        level = 1;
    }
    if (level > 20) {
        level = 20;
    }
    return level;
}

extern "C" int getBMR(int sex, double weight, double height, int age, int impedance) {
    // The gate also keeps the division by the age away from zero.
    if (age <= 4) {
        return 0;
    }
    double r = 0.0;
    if (const MetabolicCoefficients* k = for_sex(sex, metabolic_male, metabolic_female)) {
        const double z = impedance;
        const double years = age;
        const double weight_term = (k->weight_base + (k->weight_per_ohm * z)) * weight;
        const double height_term = (k->height_base - (k->height_per_ohm * z)) * height;
        r = (((weight_term + height_term) + (k->age_numerator / years)) + (k->per_ohm * z)) -
            k->constant;
    }
    return round_to_int(r);  // no bound: a negative value stays negative
}

// ---------------------------------------------------------------------------
// Body age: one number per sex, the index at which the body age is the age.

namespace {

constexpr double reference_bmi_male = 22.0;
constexpr double reference_bmi_female = 21.2;

}  // namespace

extern "C" int getBodyAge(int age, double bmi, int sex) {
    if (age <= 17) {
        return age;
    }
    double r = 0.0;
    if (const double* reference = for_sex(sex, reference_bmi_male, reference_bmi_female)) {
        // Below the reference the body age falls twice as fast per BMI unit.
        const double slope = (*reference > bmi) ? 0.04 : 0.02;
        r = (1.0 + ((bmi - *reference) * slope)) * static_cast<double>(age);
    }
    // Within ten years of the real age. The two limits are worked out in
    // 64 bits so that they cannot overflow at the ends of the int range;
    // every such value converts to double exactly.
    const double youngest = static_cast<double>(static_cast<int64_t>(age) - 10);
    const double oldest = static_cast<double>(static_cast<int64_t>(age) + 10);
    r = at_least(r, youngest);
    r = at_most(r, oldest);
    return round_to_int(r);
}

#endif  // !ALGORITHM_QUORIN_CONVENTIONS_ONLY
