// Rates derived from rates the host already holds: subcutaneous fat,
// skeletal muscle and protein.
#include <climits>

#include "algorithm-quorin.h"
#include "table.hpp"

namespace {

using quorin_test::check_table;
using quorin_test::inf;
using quorin_test::nan;
using quorin_test::RowOf;

// Ages below 5 and sex codes other than 1 and 2 give the fixed 10.0, whatever the rate. The two
// finite rows for sex 1 fit a factor of 0.898: 12.0 gives 10.776 and 20.0 gives 17.96.
TEST(SubcutaneousFatRate, Table) {
    const RowOf<decltype(getSFR)> rows[] = {
        {{1, 30, 12.0}, 10.776, ""},
        {{1, 5, 20.0}, 17.96, "first age past the gate"},
        {{2, 5, 26.7}, 25.0492, "first age past the gate"},
        {{2, INT_MIN, 26.7}, 10.0, "negative ages are gated"},
        {{0, 30, 20.0}, 10.0, "sex code 0"},
        {{-1, 30, 20.0}, 10.0, "sex code -1"},
        {{1, 30, nan}, nan, "a NaN rate passes the bound"},
        {{2, 30, inf}, inf, "no upper bound"},
    };
    check_table("getSFR", getSFR, rows);
}

// The arguments start with the age, then the sex, the reverse of getSFR's order. The fallback is
// 0.0, and the rows for sex 1 fit a factor of 0.895, so -10.0 comes out as -8.95 with nothing to
// clamp it.
TEST(SkeletalMuscleRate, Table) {
    const RowOf<decltype(getROSM)> rows[] = {
        {{15, 1, 52.4, 0.0}, 46.897999999999996, "first age past the gate"},
        {{-14, 2, 52.4, 0.0}, 0.0, "negative ages are gated"},
        {{30, 0, 52.4, 0.0}, 0.0, "sex code 0"},
        {{30, -1, 52.4, 0.0}, 0.0, "sex code -1"},
        {{30, 1, -10.0, 0.0}, -8.95, "no bound of any kind"},
        {{30, 1, 1e308, 0.0}, 8.95e307, ""},
        {{30, 2, 37.8, nan}, 32.0346, "the fourth argument is never read"},
    };
    check_table("getROSM", getROSM, rows);
}

// Age and sex come last here. In the zero-denominator row, -2.9 / 0.0 is negative infinity;
// subtracting it gives positive infinity, which the upper bound turns into 50.0.
TEST(ProteinPercentage, Table) {
    const RowOf<decltype(getPP)> rows[] = {
        {{17.7, 60.1, 2.9, 70.0, 30, 2}, 16.61892857142857, ""},
        {{50.0, 20.0, 3.0, 70.0, 30, 2}, 22.46785714285714, ""},
        {{17.7, 60.1, 2.9, 70.0, 5, 1}, 17.72685714285714, "first age past the gate"},
        {{17.7, 60.1, 2.9, 70.0, INT_MIN, 1}, 10.0, "negative ages are gated"},
        {{17.7, 60.1, 2.9, 70.0, 30, 0}, 10.0, "sex code 0"},
        {{17.7, 60.1, 2.9, 70.0, 30, -1}, 10.0, "sex code -1"},
        {{17.7, 60.1, -2.9, 0.0, 30, 2}, 50.0, "zero denominator: positive infinity, upper bound"},
        {{nan, 60.1, 2.9, 70.0, 30, 1}, nan, ""},
    };
    check_table("getPP", getPP, rows);
}

}  // namespace
