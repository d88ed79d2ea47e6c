// Height in metres, body-mass index and body age: the figures that need no
// impedance reading.
#include <climits>

#include "algorithm-quorin.h"
#include "table.hpp"

namespace {

using quorin_test::check_table;
using quorin_test::inf;
using quorin_test::nan;
using quorin_test::RowOf;

// The ends of the int range: centimetres become metres with the sign kept, so 2147483647 gives
// 21474836.47.
TEST(Height, Table) {
    const RowOf<decltype(getHeight)> rows[] = {
        {{INT_MAX}, 21474836.47, ""},
        {{INT_MIN}, -21474836.48, ""},
    };
    check_table("getHeight", getHeight, rows);
}

// A NaN in either argument must come through as NaN.
TEST(BodyMassIndex, Table) {
    const RowOf<decltype(getBMI)> rows[] = {
        {{nan, 1.75}, nan, ""},
        {{70.0, nan}, nan, ""},
    };
    check_table("getBMI", getBMI, rows);
}

// Ages 0 and below come back unchanged. Otherwise the result stays within ten years of the age: at
// 30, an infinite bmi gives 40, and 22.8 with sex code 0 gives 20. Near INT_MAX the upper bound
// saturates instead of wrapping.
TEST(BodyAge, Table) {
    const RowOf<decltype(getBodyAge)> rows[] = {
        {{18, 30.0, 1}, 21, ""},
        {{0, 30.0, 1}, 0, "gate"},
        {{-5, 30.0, 2}, -5, "negative ages are gated too"},
        {{30, 22.0, 1}, 30, "bmi at the reference"},
        {{30, 21.2, 2}, 30, "bmi at the reference"},
        {{30, 22.8, 0}, 20, "sex code 0"},
        {{30, 22.8, -1}, 20, "sex code -1"},
        {{30, inf, 2}, 40, "infinite bmi: upper bound"},
        {{INT_MAX, 100.0, 1}, INT_MAX, "held at age + 10, beyond the int range: saturates"},
        {{INT_MAX, 22.0, 3}, INT_MAX - 10, "age - 10 at the top of the range"},
        {{INT_MIN, 22.0, 1}, INT_MIN, "gated"},
    };
    check_table("getBodyAge", getBodyAge, rows);
}

}  // namespace
