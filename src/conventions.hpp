// What every formula shares: picking the coefficients by sex code, the
// bounds, and round-to-int for the integer figures.
#ifndef ALGORITHM_QUORIN_CONVENTIONS_HPP
#define ALGORITHM_QUORIN_CONVENTIONS_HPP

#include <limits.h>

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
inline int round_to_int(double x) {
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

#endif
