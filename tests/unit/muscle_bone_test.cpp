// Muscle rate and bone mass.
#include <climits>

#include "algorithm-quorin.h"
#include "table.hpp"

namespace {

using quorin_test::check_table;
using quorin_test::nan;
using quorin_test::RowOf;

TEST(MuscleRate, Table) {
    const RowOf<decltype(getROM)> rows[] = {
        {{1, 70.0, 1.75, 10, 500}, 47.23400000000001, "first age past the gate"},
        {{2, 55.0, 1.62, 15, 550}, 36.952074999999994, "last age of the younger band"},
        {{2, 55.0, 1.62, 16, 550}, 37.77707499999999, "first age of the older band"},
        {{2, 55.0, 1.62, INT_MIN, 550}, 5.0, "negative ages are gated"},
        {{0, 70.0, 1.75, 30, 500}, 15.0, "sex code 0"},
        {{-1, 70.0, 1.75, 30, 500}, 15.0, "sex code -1"},
        {{1, 70.0, 0.0, 30, 500}, 15.0, "lower bound"},
        {{1, 70.0, 1.75, 30, 0}, 66.12200000000001, "zero impedance is harmless here"},
        {{1, nan, 1.75, 30, 500}, nan, "a NaN weight passes the bounds"},
    };
    check_table("getROM", getROM, rows);
}

// The mass is the last argument and sets the bounds: 3.0 is 0.15 of 20.0, and 1.4 is 0.02 of 70.0.
// For a mass of 30.0 that lower bound would be 0.6, so the absolute floor of 1.0 applies.
TEST(BoneMass, Table) {
    const RowOf<decltype(getBM)> rows[] = {
        {{1, 0.0, 1.75, 10, 500, 70.0}, 2.62875, "first age past the gate"},
        {{1, 0.0, 1.75, 14, 500, 70.0}, 2.7687500000000007, "last age of the younger band"},
        {{1, 0.0, 1.75, 15, 500, 70.0}, 2.9187500000000006, "first age of the older band"},
        {{2, 0.0, 1.62, 14, 550, 55.0}, 2.4288600000000002, "female at 14: same as at 30"},
        {{1, 0.0, 1.75, -3, 500, 70.0}, 1.0, "negative ages are gated"},
        {{0, 0.0, 1.75, 30, 500, 70.0}, 1.4000000000000001, "sex code 0"},
        {{-1, 0.0, 1.75, 30, 500, 30.0}, 1.0, "sex code -1: absolute floor"},
        {{1, 0.0, 3.0, 30, 500, 20.0}, 3.0, "upper mass bound"},
        {{1, 0.0, 1.75, 30, 500, -10.0}, 1.0, "negative mass: the floor wins"},
        {{1, 0.0, 1.75, 30, 500, nan}, nan, "a NaN mass passes the bounds"},
    };
    check_table("getBM", getBM, rows);
}

}  // namespace
