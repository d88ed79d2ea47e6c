// Body fat rate and body water: the two impedance-index formulas.
#include <climits>

#include "algorithm-quorin.h"
#include "table.hpp"

namespace {

using quorin_test::check_table;
using quorin_test::inf;
using quorin_test::nan;
using quorin_test::RowOf;

// Arguments are sex, bmi, impedance and age; a gated age or unknown sex gives 5.0, the same value
// as the lower bound. For sex 1 the younger band falls 1.8 a year: 27.95 at 10 is 20.75 at 14. At
// 15 the other band takes over and the result drops to 16.71, so both sides of the edge are
// pinned.
TEST(BodyFatRate, Table) {
    const RowOf<decltype(getBFR)> rows[] = {
        {{1, 22.8, 500, 10}, 27.9525716109557, "first age past the gate"},
        {{1, 22.8, 500, 14}, 20.752571610955705, "last age of the younger band"},
        {{1, 22.8, 500, 15}, 16.707571610955696, "first age of the older band"},
        {{2, 20.9, 550, 9}, 5.0, "gate"},
        {{2, 20.9, 550, 14}, 26.138508195517105, "last age of the younger band"},
        {{2, 20.9, 550, 15}, 26.0185081955171, "first age of the older band"},
        {{1, 22.8, 500, 0}, 5.0, "age 0 is gated"},
        {{1, 22.8, 500, INT_MIN}, 5.0, "negative ages are gated"},
        {{0, 22.8, 500, 30}, 5.0, "sex code 0"},
        {{-1, 22.8, 500, 30}, 5.0, "sex code -1"},
        {{2, 45.0, 100, 30}, 50.0, "upper bound"},
        {{1, 22.8, 100, 30}, 5.0, "lower bound"},
        {{2, inf, 500, 30}, 50.0, ""},
        {{1, 22.8, INT_MIN, 30}, 38.800004252921134, ""},
        {{2, 22.8, INT_MAX, 30}, 42.87999747847728, ""},
        {{1, 22.8, 500, INT_MAX}, 50.0, ""},
    };
    check_table("getBFR", getBFR, rows);
}

// The arguments are getBFR's, but the gate opens at 5 instead of 10 and the fallback is 60.0.
TEST(BodyWater, Table) {
    const RowOf<decltype(getVWC)> rows[] = {
        {{2, 15.0, 900, 60}, 56.44660093543586, ""},
        {{1, 22.8, 500, 5}, 61.385936544264936, "first age past the gate"},
        {{2, 20.9, 550, 4}, 60.0, "gate"},
        {{2, 20.9, 550, 5}, 54.52175707872462, "first age past the gate"},
        {{1, 22.8, 500, -1}, 60.0, "negative ages are gated"},
        {{0, 22.8, 500, 30}, 60.0, "sex code 0"},
        {{-1, 22.8, 500, 30}, 60.0, "sex code -1"},
        {{2, nan, 550, 30}, nan, "a NaN bmi passes the bounds"},
        {{1, 22.8, INT_MAX, 30}, 45.600002914496685, ""},
    };
    check_table("getVWC", getVWC, rows);
}

// These rows hold the inputs that end as NaN. NaN is unequal even to itself, so an expected nan
// can't be matched with a plain ==.
TEST(PercentOfDifference, Table) {
    const RowOf<decltype(getVWCOFPC)> rows[] = {
        {{10.0, nan, 2.0}, nan, "a NaN part fails the comparison"},
        {{70.0, 12.4, nan}, nan, ""},
        {{inf, inf, 73.2}, nan, "inf - inf"},
    };
    check_table("getVWCOFPC", getVWCOFPC, rows);
}

}  // namespace
