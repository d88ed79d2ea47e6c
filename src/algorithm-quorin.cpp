// The thirteen body-composition figures, in the order a host calls them.
//
// Every expression is written with the grouping of its formula, one IEEE
// operation after another; the target is compiled with floating-point
// contraction off, so nothing here is fused or reordered. An int argument
// becomes a double exactly where it enters arithmetic (Z for the impedance,
// A for the age).

// Contraction off in the source too, for a copy of this file built without
// our flags: Clang honours the standard pragma, MSVC its own (its
// /fp:precise contracted before Visual Studio 2022 17.0). GCC honours
// neither and warns about both, so it is left to -ffp-contract=off.
#if defined(_MSC_VER) && !defined(__clang__)
#pragma fp_contract(off)
#elif defined(__clang__) || !defined(__GNUC__)
#pragma STDC FP_CONTRACT OFF
#endif

#include "algorithm-quorin.h"

#include <cmath>
#include <cstdint>

#include "conventions.hpp"

using quorin::at_least;
using quorin::at_most;
using quorin::for_sex;
using quorin::round_to_int;

// ---------------------------------------------------------------------------
// Height and body-mass index

extern "C" double getHeight(int heightCm) {
    return static_cast<double>(heightCm) / 100.0;
}

// Cut, not rounded, to one decimal: floor of ten times the index, then a
// division by ten (not a multiplication by 0.1, which rounds differently).
extern "C" double getBMI(double weight, double height) {
    const double height_squared = height * height;
    const double index = weight / height_squared;
    const double tenths = std::floor(index * 10.0);
    return tenths / 10.0;
}

// ---------------------------------------------------------------------------
// Body fat rate and subcutaneous fat rate

namespace {

struct FatRateCoefficients {
    double a, b;          // impedance-index term: -1e6 / ((a*Z - b) * bmi)
    double c;             // reciprocal term: c / Z
    double s_young, k_young;  // ages 10 to 14: age term subtracted
    double s_old, k_old;      // ages 15 and over: age term added
};

constexpr FatRateCoefficients fat_male{1.966, 58.46, 13176.0, 1.8, 67.04, 0.067, 36.79};
constexpr FatRateCoefficients fat_female{1.803, 45.22, 18911.0, 0.485, 49.1, 0.046, 41.5};

}  // namespace

extern "C" double getBFR(int sex, double bmi, int impedance, int age) {
    if (age <= 9) {
        return 5.0;
    }
    double r = 5.0;
    if (const FatRateCoefficients* k = for_sex(sex, fat_male, fat_female)) {
        const double z = impedance;
        const double a = age;
        const double index_term = -1000000.0 / (((k->a * z) - k->b) * bmi);
        const double reciprocal_term = k->c / z;
        if (age > 14) {
            r = ((index_term + reciprocal_term) + (k->s_old * a)) + k->k_old;
        } else {
            r = ((index_term + reciprocal_term) - (k->s_young * a)) + k->k_young;
        }
    }
    // Impedance 0 makes the reciprocal term infinite: the upper bound holds it.
    r = at_most(r, 50.0);
    r = at_least(r, 5.0);
    return r;
}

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

// ---------------------------------------------------------------------------
// Body water

namespace {

struct WaterCoefficients {
    double a, b;  // impedance-index term: 1e6 / ((a*Z - b) * bmi)
    double c;     // reciprocal term, subtracted: c / Z
    double s;     // age term, subtracted: s * A
    double k;
};

constexpr WaterCoefficients water_male{2.688, 78.28, 10058.0, 0.05, 47.1};
constexpr WaterCoefficients water_female{2.467, 75.37, 14215.0, 0.034, 43.2};

}  // namespace

extern "C" double getVWC(int sex, double bmi, int impedance, int age) {
    if (age <= 4) {
        return 60.0;
    }
    double r = 60.0;
    if (const WaterCoefficients* k = for_sex(sex, water_male, water_female)) {
        const double z = impedance;
        const double a = age;
        const double index_term = 1000000.0 / (((k->a * z) - k->b) * bmi);
        r = ((index_term - (k->c / z)) - (k->s * a)) + k->k;
    }
    // Here the lower bound comes first.
    r = at_least(r, 20.0);
    r = at_most(r, 70.0);
    return r;
}

extern "C" double getVWCOFPC(double total, double part, double percent) {
    if (part > total) {
        return 60.0;
    }
    return ((total - part) * percent) / 100.0;
}

// ---------------------------------------------------------------------------
// Muscle rate and skeletal muscle rate

namespace {

// Weight and height coefficients that themselves depend on the impedance:
// (p + q*Z) * weight + (u - v*Z) * height.
struct MuscleCoefficients {
    double p, q, u, v;
};

constexpr MuscleCoefficients muscle_male{0.2196, 0.0001262, 49.64, 0.031};
constexpr MuscleCoefficients muscle_female{0.0448, 0.0001555, 55.76, 0.032};

}  // namespace

extern "C" double getROM(int sex, double weight, double height, int age, int impedance) {
    // The gated default 5.0 lies below the lower bound and is returned as is.
    if (age <= 9) {
        return 5.0;
    }
    double r = 5.0;
    if (const MuscleCoefficients* k = for_sex(sex, muscle_male, muscle_female)) {
        const double z = impedance;
        const double a = age;
        const double m = ((k->p + (k->q * z)) * weight) + ((k->u - (k->v * z)) * height);
        const bool older = age > 15;  // this band boundary is 15, not 14
        if (sex == quorin::male) {
            r = older ? (m + (0.018 * z)) - 36.12
                      : ((m + (0.018 * z)) + (0.52 * a)) - 46.5;
        } else {
            r = older ? (m + (0.026 * z)) - 45.51
                      : (m + (0.0225 * z)) - 44.41;
        }
    }
    r = at_most(r, 75.0);
    r = at_least(r, 15.0);
    return r;
}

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

// ---------------------------------------------------------------------------
// Bone mass

extern "C" double getBM(int sex, double /*ignored*/, double height, int age, int impedance,
                        double mass) {
    if (age <= 9) {
        return 1.0;
    }
    double r = 1.0;
    const double z = impedance;
    const double a = age;
    if (sex == quorin::male) {
        const double height_term = (2.0 - (0.00055 * z)) * height;
        if (age > 14) {
            r = ((0.015 * mass) + height_term) - 1.15;
        } else {
            r = (((0.015 * mass) + height_term) + (0.035 * a)) - 1.79;
        }
    } else if (sex == quorin::female) {
        // Same formula in both age bands.
        r = ((((0.000022 * z) * mass) + ((4.99 - (0.00284 * z)) * height)) + (0.0012 * z)) - 4.45;
    }
    // Between 2 % and 15 % of the body mass (the upper bound wins when they
    // cross), and never below 1 kg, which wins over both.
    r = at_least(r, 0.02 * mass);
    r = at_most(r, 0.15 * mass);
    r = at_least(r, 1.0);
    return r;
}

// ---------------------------------------------------------------------------
// Protein percentage

extern "C" double getPP(double percentA, double percentB, double numerator, double denominator,
                        int age, int sex) {
    if (age <= 4) {
        return 10.0;
    }
    double r = 10.0;
    if (sex == quorin::male || sex == quorin::female) {
        // What remains of 100 after both percentages and the quotient (the
        // quotient is taken away as it is, not as a percentage).
        const double remainder = ((100.0 - percentA) - percentB) - (numerator / denominator);
        r = (sex == quorin::male) ? 0.8 * remainder : 0.75 * remainder;
    }
    r = at_least(r, 10.0);
    r = at_most(r, 50.0);
    return r;
}

// ---------------------------------------------------------------------------
// Visceral fat index and basal metabolic rate

namespace {

struct VisceralCoefficients {
    double a, b, g, k;  // a*weight - b*height + g*A + 0.005*Z + k
};

constexpr VisceralCoefficients visceral_male{0.224, 25.58, 0.151, 29.0};
constexpr VisceralCoefficients visceral_female{0.183, 15.34, 0.063, 14.2};

struct MetabolicCoefficients {
    double p, q, u, v, c, e, k;  // (p + q*Z)*weight + (u - v*Z)*height + c/A + e*Z - k
};

constexpr MetabolicCoefficients metabolic_male{9.937, 0.0015, 1350.0, 0.88, 3088.0, 0.748, 1263.0};
constexpr MetabolicCoefficients metabolic_female{7.194, 0.00307, 1459.0, 0.989, 3105.0, 0.923,
                                                 1386.0};

}  // namespace

extern "C" int getUVI(int sex, double weight, double height, int age, int impedance) {
    if (age <= 4) {
        return 1;
    }
    double r = 1.0;
    if (const VisceralCoefficients* k = for_sex(sex, visceral_male, visceral_female)) {
        const double z = impedance;
        const double a = age;
        r = ((((k->a * weight) - (k->b * height)) + (k->g * a)) + (0.005 * z)) + k->k;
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
        const double a = age;
        r = (((((k->p + (k->q * z)) * weight) + ((k->u - (k->v * z)) * height)) + (k->c / a)) +
             (k->e * z)) -
            k->k;
    }
    return round_to_int(r);  // no bound: a negative value stays negative
}

// ---------------------------------------------------------------------------
// Body age

extern "C" int getBodyAge(int age, double bmi, int sex) {
    if (age <= 17) {
        return age;
    }
    double r = 0.0;
    if (sex == quorin::male || sex == quorin::female) {
        const double reference = (sex == quorin::male) ? 22.0 : 21.2;
        // Below the reference the body age falls twice as fast per BMI unit.
        const double slope = (reference > bmi) ? 0.04 : 0.02;
        r = (1.0 + ((bmi - reference) * slope)) * static_cast<double>(age);
    }
    // Within ten years of the real age. The two limits are worked out in
    // 64 bits so that they cannot overflow at the ends of the int range;
    // every such value converts to double exactly.
    const double youngest = static_cast<double>(static_cast<std::int64_t>(age) - 10);
    const double oldest = static_cast<double>(static_cast<std::int64_t>(age) + 10);
    r = at_least(r, youngest);
    r = at_most(r, oldest);
    return round_to_int(r);
}
