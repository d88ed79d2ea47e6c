// The body-composition figures, in the order the public header declares
// them (a host's call order is the header's "typical call order"): height
// and index, bone, muscle, water and fat from the impedance, the rates
// derived from those, then the visceral fat index, metabolic rate and body
// age.
//
// Every expression is written with the grouping of its formula, one IEEE
// operation after another; the target is compiled with floating-point
// contraction off, so nothing here is fused or reordered. An int argument
// becomes a double exactly where it enters arithmetic (`z` for the
// impedance in ohms, `years` for the age).
//
// Coefficients: where both sexes share one formula and only its numbers
// differ, the numbers sit in a table per sex, picked once (for_sex); where
// the sexes differ in shape, or a formula has only a number or two, each
// sex's branch is written out with its numbers in place. No formula
// branches on the sex twice.

// Contraction off in the source too, for a copy of this file built without
// our flags (a firmware project's own build, say): Clang honours the standard
// pragma, MSVC its own (its /fp:precise contracted before Visual Studio 2022
// 17.0), and GCC, which ignores both and contracts by default wherever the
// CPU has a fused multiply-add, its optimize pragma. That one sets
// -ffp-contract=off for every function below it, the conventions' inline
// helpers included; it changes nothing else.
#if defined(_MSC_VER) && !defined(__clang__)
#pragma fp_contract(off)
#elif defined(__clang__) || !defined(__GNUC__)
#pragma STDC FP_CONTRACT OFF
#else
#pragma GCC optimize("fp-contract=off")
#endif

#include "algorithm-quorin.h"

// C headers only: a firmware toolchain may have a C library and no C++
// standard library (riscv64-unknown-elf-g++ with picolibc).
#include <math.h>
#include <stdint.h>

#include "conventions.hpp"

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
