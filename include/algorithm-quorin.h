/*
 * algorithm-quorin: body-composition formulas for a bio-impedance body scale.
 *
 * A host measures sex, age, height, weight and a whole-body impedance and
 * asks this library for one figure at a time. Every function is a pure
 * function of its scalar arguments: no state, no allocation, no I/O, no
 * error reporting, safe to call from any number of threads at once.
 *
 * Conventions shared by all functions
 * -----------------------------------
 *  - sex:       1 = male, 2 = female. Any other code selects no formula; the
 *               function then returns its default value after its bounds
 *               (documented per function).
 *  - age:       whole years. Most functions have an age gate: when age is at
 *               or below the gate they return a fixed default at once, with
 *               no formula and no bound applied. Zero and negative ages are
 *               gated too.
 *  - height:    metres, as getHeight() returns it.
 *  - weight:    kilograms.  impedance: whole ohms.
 *  - bmi:       kg/m^2, as getBMI() returns it (cut to one decimal).
 *  - rates:     per cent (17.7 means 17.7 %).
 *
 * Results are IEEE-754 binary64, evaluated one operation at a time in the
 * grouping the formula documents, with no fused multiply-add, so that they
 * agree to the last bit on every platform. Division by zero follows IEEE-754
 * (an infinity, or NaN for 0/0); bounds then clamp an infinity, and a NaN
 * passes the bounds unchanged and is returned as NaN.
 *
 * The three int results go through round-to-int: round half away from zero,
 * then convert. A rounded value that is NaN converts to 0; one at or above
 * 2147483647 converts to INT_MAX; one at or below -2147483648 to INT_MIN.
 *
 * The library's version is written below (ALGORITHM_QUORIN_VERSION_MAJOR,
 * _MINOR, _PATCH and ALGORITHM_QUORIN_VERSION), so that this header and
 * src/algorithm-quorin.cpp are the whole library, with nothing to generate.
 *
 * No function throws, and none needs unwinding information: a C++ build
 * of the library needs no -fno-exceptions to leave the unwinder out.
 *
 * Typical call order for one measurement:
 *   h   = getHeight(heightCm);
 *   bmi = getBMI(weight, h);
 *   then getBFR, getVWC, getROM, getBM, getUVI, getBMR, getBodyAge;
 *   then the derived rates getSFR (from getBFR), getROSM (from getROM),
 *   getVWCOFPC and getPP.
 */
#ifndef ALGORITHM_QUORIN_H
#define ALGORITHM_QUORIN_H

/*
 * The version, MAJOR.MINOR.PATCH as the file VERSION of the source tree says
 * it (a test holds the two together). ALGORITHM_QUORIN_VERSION is
 * MAJOR * 10000 + MINOR * 100 + PATCH, for a host that needs "at least this
 * version" in one comparison:
 *   #if ALGORITHM_QUORIN_VERSION >= 10200
 */
#define ALGORITHM_QUORIN_VERSION_MAJOR 1
#define ALGORITHM_QUORIN_VERSION_MINOR 0
#define ALGORITHM_QUORIN_VERSION_PATCH 0
#define ALGORITHM_QUORIN_VERSION                                                         \
    ((ALGORITHM_QUORIN_VERSION_MAJOR * 10000) + (ALGORITHM_QUORIN_VERSION_MINOR * 100) + \
     ALGORITHM_QUORIN_VERSION_PATCH)

#if defined(ALGORITHM_QUORIN_EMBEDDED)
/* Compiled into another library (the JNI glue, a database module), which
   exports its own entry points and not these functions. */
#define ALGORITHM_QUORIN_API
#elif defined(_WIN32) || defined(__CYGWIN__)
#if defined(ALGORITHM_QUORIN_BUILDING)
#define ALGORITHM_QUORIN_API __declspec(dllexport)
#else
#define ALGORITHM_QUORIN_API __declspec(dllimport)
#endif
#elif defined(__GNUC__) || defined(__clang__)
#define ALGORITHM_QUORIN_API __attribute__((visibility("default")))
#else
#define ALGORITHM_QUORIN_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Height in metres from a height in whole centimetres: heightCm / 100.0.
 * 175 gives 1.75, 0 gives 0.0, -50 gives -0.5. No gate, no bound.
 */
ALGORITHM_QUORIN_API double getHeight(int heightCm);

/*
 * Body-mass index in kg/m^2, cut downwards (not rounded) to one decimal:
 * floor((weight / (height * height)) * 10.0) / 10.0.
 * weight in kg, height in metres. (70.0, 1.75) gives 22.8.
 * No gate, no sex code, no bound: height 0 gives +inf for a positive weight
 * and NaN for weight 0; a negative weight gives a negative index, cut
 * towards negative infinity.
 */
ALGORITHM_QUORIN_API double getBMI(double weight, double height);

/*
 * Bone mass in kg from height (m), age (years), impedance (ohm) and a body
 * mass `mass` (kg) that bounds the result. `ignored` is never read.
 * Age gate: age <= 9 returns 1.0. Bands: 10 to 14 and 15 and over (male
 * only; the female formula is the same in both bands).
 * Bounds, in order: at least 0.02 * mass, at most 0.15 * mass, and never
 * below 1.0 (the last bound wins). Another sex code returns the larger of
 * 1.0 and 0.02 * mass (for a positive mass).
 */
ALGORITHM_QUORIN_API double getBM(int sex, double ignored, double height, int age, int impedance,
                                  double mass);

/*
 * Muscle rate in per cent of body weight from weight (kg), height (m), age
 * and impedance (ohm).
 * Age gate: age <= 9 returns 5.0 (below the lower bound, not raised).
 * Bands: 10 to 15 and 16 and over (the boundary is 15).
 * Result between 15.0 and 75.0; another sex code returns 15.0.
 */
ALGORITHM_QUORIN_API double getROM(int sex, double weight, double height, int age, int impedance);

/*
 * Body water percentage from BMI, impedance (ohm) and age.
 * Note the order: impedance before age.
 * Age gate: age <= 4 returns 60.0. Result between 20.0 and 70.0 (a NaN bmi
 * gives NaN); another sex code returns 60.0. Impedance 0 gives 20.0.
 */
ALGORITHM_QUORIN_API double getVWC(int sex, double bmi, int impedance, int age);

/*
 * `percent` per cent of the difference total - part:
 * ((total - part) * percent) / 100.0, or 60.0 when part > total.
 * With total = weight and part = fat mass (kg) and percent = the hydration
 * of lean tissue, it is the water held in the fat-free mass.
 * No gate, no sex code, no bound; NaN arguments give NaN unless the 60.0
 * fallback applies.
 */
ALGORITHM_QUORIN_API double getVWCOFPC(double total, double part, double percent);

/*
 * Body fat rate in per cent from BMI, impedance (ohm) and age.
 * Note the order: impedance before age.
 * Age gate: age <= 9 returns 5.0. Bands: 10 to 14 and 15 and over.
 * Result between 5.0 and 50.0 (a NaN bmi gives NaN); another sex code
 * returns 5.0. Impedance 0 gives 50.0.
 */
ALGORITHM_QUORIN_API double getBFR(int sex, double bmi, int impedance, int age);

/*
 * Subcutaneous fat rate in per cent, scaled from the body fat rate that
 * getBFR() returns.
 * Age gate: age <= 4 returns 10.0. Never below 10.0, no upper bound (a NaN
 * fatRate gives NaN); another sex code returns 10.0.
 */
ALGORITHM_QUORIN_API double getSFR(int sex, int age, double fatRate);

/*
 * Skeletal muscle rate in per cent, scaled from the muscle rate that
 * getROM() returns. Note the order: age first, then sex. `ignored` is never
 * read.
 * Age gate: age <= 14 returns 0.0. No bound of any kind: the scaling passes
 * any muscle rate through. Another sex code returns 0.0.
 */
ALGORITHM_QUORIN_API double getROSM(int age, int sex, double muscleRate, double ignored);

/*
 * Protein percentage: a sex-dependent share of
 * ((100.0 - percentA) - percentB) - (numerator / denominator).
 * Typically percentA = body fat rate, percentB = body water rate and
 * numerator / denominator = bone mass / weight, as the host holds them.
 * Note the order: the four doubles, then age, then sex.
 * Age gate: age <= 4 returns 10.0. Result between 10.0 and 50.0 (NaN passes
 * through); another sex code returns 10.0.
 */
ALGORITHM_QUORIN_API double getPP(double percentA, double percentB, double numerator,
                                  double denominator, int age, int sex);

/*
 * Visceral fat index, a whole-number level from 1 to 20, from weight (kg),
 * height (m), age and impedance (ohm).
 * Age gate: age <= 4 returns 1. Another sex code returns 1. The bounds act
 * on the rounded integer (a NaN formula value rounds to 0, then 1).
 */
ALGORITHM_QUORIN_API int getUVI(int sex, double weight, double height, int age, int impedance);

/*
 * Basal metabolic rate in whole kilocalories per day from weight (kg),
 * height (m), age and impedance (ohm).
 * Age gate: age <= 4 returns 0. Another sex code returns 0. No bound: a
 * negative formula value is returned as a negative number; beyond the int
 * range the result saturates to INT_MIN or INT_MAX, and NaN gives 0.
 */
ALGORITHM_QUORIN_API int getBMR(int sex, double weight, double height, int age, int impedance);

/*
 * Body age in whole years from the real age and the BMI, at most ten years
 * from the real age either way. Note the order: age first, sex last.
 * Age gate: age <= 17 returns age itself. Another sex code returns
 * age - 10. A NaN bmi returns 0. age - 10 and age + 10 are computed without
 * overflow for every int age, and the result saturates to the int range.
 */
ALGORITHM_QUORIN_API int getBodyAge(int age, double bmi, int sex);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* ALGORITHM_QUORIN_H */
