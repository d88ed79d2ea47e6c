// The shared conventions on their own: round-to-int at its halfway cases and
// its saturating ends, and the bounds' handling of NaN and infinity.
#include "conventions.hpp"

#include <gtest/gtest.h>

#include <climits>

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
        {2.5, 3},   {-2.5, -3}, {2.4, 2},   {6.5, 7},   {-0.5, -1},
        {0.5, 1},   {0.49999999999999994, 0},  {-0.0, 0}, {1555.4999999999998, 1555},
        {30.4, 30}, {50.5, 51},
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
        {2147483646.5, INT_MAX},  // rounds to 2147483647 itself
        {2147483647.0, INT_MAX},
        {2147483648.0, INT_MAX},
        {-2147483647.0, -2147483647},
        {-2147483647.5, INT_MIN},  // rounds to -2147483648 itself
        {-2147483649.0, INT_MIN},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.expected, round_to_int(row.x)) << quorin_test::describe(row.x);
    }
}

// The rounding step alone, compared as bits, where a runtime's round() built
// as floor(x + 0.5) goes wrong: just below one half, and above 2^52, where
// adding 0.5 itself rounds to an even neighbour.
TEST(RoundHalfAwayFromZero, SameAsStandardRoundOnEveryRuntime) {
    const struct {
        double x;
        double expected;
    } rows[] = {
        {0.49999999999999994, 0.0},
        {-0.49999999999999994, -0.0},
        {0.5, 1.0},
        {-0.5, -1.0},
        {-0.0, -0.0},
        {4503599627370495.5, 4503599627370496.0},
        {4503599627370497.0, 4503599627370497.0},
        {-4503599627370497.0, -4503599627370497.0},
        {inf, inf},
        {-inf, -inf},
        {nan, nan},
    };
    for (const auto& row : rows) {
        EXPECT_SAME_BITS(row.expected, quorin::round_half_away_from_zero(row.x))
            << quorin_test::describe(row.x);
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
