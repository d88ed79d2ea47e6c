// Body fat rate and body water: the two impedance-index formulas.
#include <climits>

#include "algorithm-quorin.h"
#include "table.hpp"

namespace {

using quorin_test::check_table;
using quorin_test::inf;
using quorin_test::nan;
using quorin_test::RowOf;

// Results stay within 5 to 50, and 5 is also the answer for an age below 10 or a sex code other
// than 1 and 2. A 5.0 alone therefore does not tell a gated call from a bounded one; the row's
// note does.
TEST(BodyFatRate, Table) {
    // Ages 14 and 15 pin the band edge. For sex 1, BMI 22.8 and impedance 500 the result falls by
    // 1.8 a year from age 10 to 14 (27.95 to 20.75), then rises by 0.067 a year from 15 to 30
    // (16.71 to 17.71).
    const RowOf<decltype(getBFR)> rows[] = {
        {{1, 22.8, 500, 30}, 17.7125716109557, ""},
        {{2, 20.9, 550, 30}, 26.7085081955171, ""},
        {{1, 17.8, 650, 12}, 19.640626147961655, "younger band"},
        {{2, 19.2, 600, 12}, 24.55297520049908, "younger band"},
        {{1, 40.0, 200, 30}, 29.99516998267312, ""},
        {{2, 15.0, 900, 60}, 23.010724981897987, ""},
        {{1, 22.8, 500, 9}, 5.0, "gate"},
        {{1, 22.8, 500, 10}, 27.9525716109557, "first age past the gate"},
        {{1, 22.8, 500, 14}, 20.752571610955705, "last age of the younger band"},
        {{1, 22.8, 500, 15}, 16.707571610955696, "first age of the older band"},
        {{2, 20.9, 550, 9}, 5.0, "gate"},
        {{2, 20.9, 550, 14}, 26.138508195517105, "last age of the younger band"},
        {{2, 20.9, 550, 15}, 26.0185081955171, "first age of the older band"},
        {{1, 22.8, 500, 0}, 5.0, "age 0 is gated"},
        {{1, 22.8, 500, INT_MIN}, 5.0, "negative ages are gated"},
        {{3, 22.8, 500, 30}, 5.0, "sex code 3"},
        {{0, 22.8, 500, 30}, 5.0, "sex code 0"},
        {{-1, 22.8, 500, 30}, 5.0, "sex code -1"},
        {{1, 22.8, 0, 30}, 50.0, "zero impedance: infinite before the upper bound"},
        {{1, 0.0, 500, 30}, 5.0, "zero BMI: negative infinity before the lower bound"},
        {{2, 45.0, 100, 30}, 50.0, "upper bound"},
        {{1, 22.8, 100, 30}, 5.0, "lower bound"},
        {{1, nan, 500, 30}, nan, "a NaN bmi passes the bounds"},
        {{2, inf, 500, 30}, 50.0, ""},
        {{1, 22.8, INT_MIN, 30}, 38.800004252921134, ""},
        {{2, 22.8, INT_MAX, 30}, 42.87999747847728, ""},
        {{1, 22.8, 500, INT_MAX}, 50.0, ""},
    };
    check_table("getBFR", getBFR, rows);
}

// The age gate is 5 here, not 10, and the fallback of 60 lies inside the bounds 20 and 70, so it
// differs from both bounded results.
TEST(BodyWater, Table) {
    // One age slope holds throughout: sex 1 loses 0.05 a year, from 61.386 at age 5 to 60.136 at
    // 30. Zero impedance and zero BMI end at the opposite bounds to getBFR's.
    const RowOf<decltype(getVWC)> rows[] = {
        {{1, 22.8, 500, 30}, 60.135936544264936, ""},
        {{2, 20.9, 550, 30}, 53.671757078724625, ""},
        {{1, 17.8, 650, 12}, 64.68850751253622, "no second band"},
        {{2, 15.0, 900, 60}, 56.44660093543586, ""},
        {{1, 22.8, 500, 4}, 60.0, "gate"},
        {{1, 22.8, 500, 5}, 61.385936544264936, "first age past the gate"},
        {{2, 20.9, 550, 4}, 60.0, "gate"},
        {{2, 20.9, 550, 5}, 54.52175707872462, "first age past the gate"},
        {{1, 22.8, 500, -1}, 60.0, "negative ages are gated"},
        {{3, 22.8, 500, 30}, 60.0, "sex code 3"},
        {{0, 22.8, 500, 30}, 60.0, "sex code 0"},
        {{-1, 22.8, 500, 30}, 60.0, "sex code -1"},
        {{1, 22.8, 0, 30}, 20.0, "zero impedance: negative infinity before the bounds"},
        {{1, 0.0, 500, 30}, 70.0, "zero BMI: positive infinity before the bounds"},
        {{1, 10.0, 300, 30}, 70.0, "upper bound"},
        {{1, 26.1, 631, 30}, 53.34240724544173, "grouping: c/Z and s*A subtracted one at a time"},
        {{2, nan, 550, 30}, nan, "a NaN bmi passes the bounds"},
        {{1, 22.8, INT_MAX, 30}, 45.600002914496685, ""},
    };
    check_table("getVWC", getVWC, rows);
}

// The value is (total - part) * percent / 100: 70, 12.4 and 73.2 give 57.6 * 73.2 / 100 = 42.1632.
TEST(PercentOfDifference, Table) {
    // Only part > total selects the fallback of 60. A NaN makes that comparison false, so a NaN
    // total or part runs through the arithmetic and comes out NaN; testing !(total >= part)
    // instead would turn those rows into 60.
    const RowOf<decltype(getVWCOFPC)> rows[] = {
        {{100.0, 17.7, 73.2}, 60.243599999999994, ""},
        {{70.0, 12.4, 73.2}, 42.1632, ""},
        {{65.5, 20.3, 68.3}, 30.871599999999997, ""},
        {{10.0, 20.0, 50.0}, 60.0, "part exceeds total: fallback"},
        {{50.0, 50.0, 70.0}, 0.0, "equal total and part"},
        {{100.0, 25.9, 73.0}, 54.09299999999999, "grouping: times percent, then / 100"},
        {{nan, 1.0, 2.0}, nan, "a NaN total fails the comparison"},
        {{10.0, nan, 2.0}, nan, "a NaN part fails the comparison"},
        {{10.0, 20.0, nan}, 60.0, "the fallback wins over a NaN percent"},
        {{70.0, 12.4, nan}, nan, ""},
        {{inf, inf, 73.2}, nan, "inf - inf"},
    };
    check_table("getVWCOFPC", getVWCOFPC, rows);
}

}  // namespace
