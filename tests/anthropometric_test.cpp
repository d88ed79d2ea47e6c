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

// Pins centimetres divided by 100 in double precision with no range check: zero, negative and both
// extreme int heights pass through. A float could not hold 21474836.47.
TEST(Height, Table) {
    // A row holds the arguments in the function's parameter order, the expected result and a note
    // on the case.
    const RowOf<decltype(getHeight)> rows[] = {
        {{175}, 1.75, ""},
        {{162}, 1.62, ""},
        {{0}, 0.0, "positive zero"},
        {{-50}, -0.5, ""},
        {{INT_MAX}, 21474836.47, ""},
        {{INT_MIN}, -21474836.48, ""},
    };
    check_table("getHeight", getHeight, rows);
}

TEST(BodyMassIndex, Table) {
    // 70 / 1.75² is 22.857, or 228.57 tenths: the floor gives 22.8. The negative row tells floor
    // from truncation, since -228.57 goes to -229, not -228.
    const RowOf<decltype(getBMI)> rows[] = {
        {{70.0, 1.75}, 22.8, "cut, where rounding would give 22.9"},
        {{55.0, 1.62}, 20.9, ""},
        {{100.0, 2.0}, 25.0, "already a whole tenth"},
        {{70.0, 0.0}, inf, "zero height"},
        {{0.0, 0.0}, nan, "0 / 0"},
        {{-70.0, 1.75}, -22.9, "cut towards negative infinity"},
        {{70.0, -1.75}, 22.8, "a negative height squares to a positive value"},
        {{nan, 1.75}, nan, ""},
        {{70.0, nan}, nan, ""},
    };
    check_table("getBMI", getBMI, rows);
}

// Ages up to 17 come back unchanged; later ones shift with the distance of bmi from a reference
// (22.0 for sex 1, 21.2 for sex 2), held within ten years of the age.
TEST(BodyAge, Table) {
    // The slope grows with age: 0.8 above the reference adds 0.48 at 30, while 0.5 above adds 0.5
    // at 50. The INT_MAX rows need bounds computed in a type wider than int.
    const RowOf<decltype(getBodyAge)> rows[] = {
        {{17, 30.0, 1}, 17, "gate: the age itself"},
        {{18, 22.0, 1}, 18, "first age past the gate"},
        {{18, 30.0, 1}, 21, ""},
        {{0, 30.0, 1}, 0, "gate"},
        {{-5, 30.0, 2}, -5, "negative ages are gated too"},
        {{30, 22.8, 1}, 30, "30.48, rounded down"},
        {{45, 29.3, 1}, 52, ""},
        {{45, 18.0, 1}, 38, "below the reference: the steeper slope"},
        {{40, 30.0, 2}, 47, ""},
        {{30, 20.9, 2}, 30, ""},
        {{30, 22.0, 1}, 30, "bmi at the reference"},
        {{30, 21.2, 2}, 30, "bmi at the reference"},
        {{60, 45.0, 1}, 70, "upper bound age + 10"},
        {{60, 10.0, 2}, 50, "lower bound age - 10"},
        {{50, 22.5, 1}, 51, "exactly 50.5 rounds away from zero"},
        {{30, 22.8, 3}, 20, "sex code 3: age - 10"},
        {{30, 22.8, 0}, 20, "sex code 0"},
        {{30, 22.8, -1}, 20, "sex code -1"},
        {{30, nan, 1}, 0, "a NaN bmi passes both bounds and converts to 0"},
        {{30, inf, 2}, 40, "infinite bmi: upper bound"},
        {{INT_MAX, 22.0, 1}, INT_MAX, "age + 10 does not overflow"},
        {{INT_MAX, 100.0, 1}, INT_MAX, "held at age + 10, beyond the int range: saturates"},
        {{INT_MAX, 22.0, 3}, INT_MAX - 10, "age - 10 at the top of the range"},
        {{INT_MIN, 22.0, 1}, INT_MIN, "gated"},
    };
    check_table("getBodyAge", getBodyAge, rows);
}

}  // namespace
