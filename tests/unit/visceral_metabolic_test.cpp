// Visceral fat index and basal metabolic rate: the figures rounded to int.
#include <climits>

#include "algorithm-quorin.h"
#include "table.hpp"

namespace {

using quorin_test::check_table;
using quorin_test::inf;
using quorin_test::nan;
using quorin_test::RowOf;

// A gated call gives 1, which is also the lower bound of the figure, so a result of 1 does not
// tell a refused input from a low one. Ages 4 and 5 with otherwise equal inputs hold the gate from
// both sides: 1, then 2.
TEST(VisceralFatIndex, Table) {
    const RowOf<decltype(getUVI)> rows[] = {
        {{1, 70.0, 1.75, 5, 500}, 3, "first age past the gate"},
        {{2, 55.0, 1.62, 4, 550}, 1, "gate"},
        {{2, 55.0, 1.62, 5, 550}, 2, "first age past the gate"},
        {{2, 55.0, 1.62, INT_MIN, 550}, 1, "negative ages are gated"},
        {{0, 70.0, 1.75, 30, 500}, 1, "sex code 0"},
        {{-1, 70.0, 1.75, 30, 500}, 1, "sex code -1"},
        {{1, nan, 1.75, 30, 500}, 1, "NaN rounds to 0, then the lower bound"},
        {{1, 1e300, 1.75, 30, 500}, 20, "huge weight: saturates, then the upper bound"},
        {{1, -inf, 1.75, 30, 500}, 1, ""},
    };
    check_table("getUVI", getUVI, rows);
}

// Here a gated call gives 0 and the figure has no clamp of its own: -153 stays, and only the int
// range limits it. The last row shows that there is no upper age gate, since INT_MAX years still
// gives 1452.
TEST(BasalMetabolicRate, Table) {
    const RowOf<decltype(getBMR)> rows[] = {
        {{1, 70.0, 1.75, 5, 500}, 2069, "first age past the gate"},
        {{2, 55.0, 1.62, 4, 550}, 0, "gate"},
        {{2, 55.0, 1.62, 5, 550}, 1714, "first age past the gate"},
        {{1, 70.0, 1.75, 0, 500}, 0, "age 0 is gated: no division by zero"},
        {{0, 70.0, 1.75, 30, 500}, 0, "sex code 0"},
        {{-1, 70.0, 1.75, 30, 500}, 0, "sex code -1"},
        {{1, 1.0, 0.1, 80, 1400}, -153, "no bound: negative stays negative"},
        {{1, 1e300, 1.75, 30, 500}, INT_MAX, "huge weight saturates"},
        {{1, -1e300, 1.75, 30, 500}, INT_MIN, "huge negative weight saturates"},
        {{1, nan, 1.75, 30, 500}, 0, "NaN converts to 0"},
        {{1, 70.0, 1.75, INT_MAX, 500}, 1452, ""},
    };
    check_table("getBMR", getBMR, rows);
}

}  // namespace
