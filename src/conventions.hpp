// What every formula shares: picking the coefficients by sex code, the
// bounds, and round-to-int for the integer figures.
#ifndef ALGORITHM_QUORIN_CONVENTIONS_HPP
#define ALGORITHM_QUORIN_CONVENTIONS_HPP

#include <climits>
#include <cmath>

namespace quorin {

constexpr int male = 1;
constexpr int female = 2;

// The coefficients for sex code 1 or 2; nullptr for any other code, which
// selects no formula and leaves the working result at its default.
template <typename Coefficients>
constexpr const Coefficients* for_sex(int sex, const Coefficients& for_male,
                                      const Coefficients& for_female) {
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
constexpr double at_most(double r, double bound) { return r > bound ? bound : r; }
constexpr double at_least(double r, double bound) { return bound > r ? bound : r; }

// Round half away from zero, with the standard semantics of round (6.5 -> 7,
// -0.5 -> -1, 0.49999999999999994 -> 0), computed here rather than taken from
// the C runtime: mingw-w64's round() is floor(x + 0.5), whose addition
// carries 0.49999999999999994 up to 1. Both steps below are exact: trunc only
// clears fraction bits, so x - whole is the fraction itself, and whole +/- 1
// is an integer well inside binary64's exact range (from 2^52 on every double
// is whole and the fraction is 0). NaN and the infinities come out unchanged.
inline double round_half_away_from_zero(double x) {
    const double whole = std::trunc(x);
    return std::fabs(x - whole) >= 0.5 ? whole + std::copysign(1.0, x) : whole;
}

// Round half away from zero, then convert by truncation. A plain static_cast
// is undefined for NaN and for values outside the int range, so those
// saturate instead: NaN gives 0, anything at or beyond a limit gives that
// limit.
inline int round_to_int(double x) {
    const double rounded = round_half_away_from_zero(x);
    if (std::isnan(rounded)) {
        return 0;
    }
    if (rounded >= 2147483647.0) {
        return INT_MAX;
    }
    if (rounded <= -2147483648.0) {
        return INT_MIN;
    }
    return static_cast<int>(rounded);
}

}  // namespace quorin

#endif
