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

// Round half away from zero (std::round: 6.5 -> 7, -0.5 -> -1), then convert
// by truncation. A plain static_cast is undefined for NaN and for values
// outside the int range, so those saturate instead: NaN gives 0, anything
// at or beyond a limit gives that limit.
inline int round_to_int(double x) {
    const double rounded = std::round(x);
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
