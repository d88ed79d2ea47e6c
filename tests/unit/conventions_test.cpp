// The shared conventions on their own: round-to-int at its halfway cases and
// its saturating ends, and the bounds' handling of NaN and infinity.
#include "conventions.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "bits.hpp"

namespace {

using quorin::round_to_int;
using quorin_test::inf;
using quorin_test::nan;

TEST(RoundToInt, HalfwayGoesAwayFromZero) {
    const struct {
        double x;
        int expected;
    } rows[] = {
        {2.5, 3},
        {-2.5, -3},
        {2.4, 2},
        {6.5, 7},
        {-0.5, -1},
        {0.5, 1},
        {0.49999999999999994, 0},
        {-0.49999999999999994, 0},
        {-0.0, 0},
        {1555.4999999999998, 1555},
        {30.4, 30},
        {50.5, 51},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.expected, round_to_int(row.x)) << quorin_test::describe(row.x);
    }
}

TEST(RoundToInt, SaturatesInsteadOfOverflowing) {
    const struct {
        double x;
        int expected;
    } rows[] = {
        {nan, 0},
        {-nan, 0},
        {inf, INT_MAX},
        {-inf, INT_MIN},
        {1e300, INT_MAX},
        {-1e300, INT_MIN},
        {2147483646.0, 2147483646},
        {2147483646.4, 2147483646},
        {2147483646.4999998, 2147483646},
        {2147483646.5, INT_MAX},  // rounds to 2147483647 itself
        {2147483647.0, INT_MAX},
        {2147483648.0, INT_MAX},
        {-2147483647.0, -2147483647},
        {-2147483647.4999998, -2147483647},
        {-2147483647.5, INT_MIN},  // rounds to -2147483648 itself
        {4503599627370495.5, INT_MAX},
        {-2147483649.0, INT_MIN},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.expected, round_to_int(row.x)) << quorin_test::describe(row.x);
    }
}

// Every halfway value k + 0.5 in a range of k, and its two neighbouring
// doubles: the halfway value goes away from zero, the neighbours to the
// nearer integer. A round built as floor(x + 0.5) fails the value just below
// 0.5, and one built on round-half-even fails every other k.
TEST(RoundToInt, HalfwayNeighbourhoods) {
    for (int k = -1000; k <= 1000; ++k) {
        const double halfway = k + (k < 0 ? -0.5 : 0.5);
        const int away = k < 0 ? k - 1 : k + 1;
        const double toward_zero = std::nextafter(halfway, 0.0);
        const double beyond = std::nextafter(halfway, halfway < 0 ? -inf : inf);
        EXPECT_EQ(away, round_to_int(halfway)) << quorin_test::describe(halfway);
        EXPECT_EQ(k, round_to_int(toward_zero)) << quorin_test::describe(toward_zero);
        EXPECT_EQ(away, round_to_int(beyond)) << quorin_test::describe(beyond);
    }
}

TEST(Bounds, NaNPassesAndInfinityIsBounded) {
    EXPECT_SAME_BITS(nan, quorin::at_most(nan, 50.0));
    EXPECT_SAME_BITS(nan, quorin::at_least(nan, 5.0));
    EXPECT_SAME_BITS(50.0, quorin::at_most(inf, 50.0));
    EXPECT_SAME_BITS(5.0, quorin::at_least(-inf, 5.0));
    EXPECT_SAME_BITS(50.0, quorin::at_most(50.0, 50.0));
    EXPECT_SAME_BITS(-0.0, quorin::at_least(-0.0, 0.0));  // equal values keep r
}

}  // namespace
