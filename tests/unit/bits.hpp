// Bit-for-bit comparison of doubles. A tolerance would hide exactly the
// last-bit differences these tests exist to catch, so results are compared
// as bit patterns; an expected NaN accepts any NaN.
#ifndef QUORIN_TESTS_BITS_HPP
#define QUORIN_TESTS_BITS_HPP

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "bit_pattern.hpp"

namespace quorin_test {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

inline ::testing::AssertionResult SameBits(const char* expected_expr, const char* actual_expr,
                                           double expected, double actual) {
    if (std::isnan(expected) ? std::isnan(actual) : bits_of(expected) == bits_of(actual)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << actual_expr << " is " << describe(actual) << ", expected " << expected_expr
           << " = " << describe(expected);
}

// "getBFR(1, 22.8, 500, 30)", for naming the failing row of a table.
template <typename... Args>
std::string call_text(const char* name, Args... args) {
    std::ostringstream out;
    out.precision(17);
    out << name << '(';
    const char* separator = "";
    ((out << separator << args, separator = ", "), ...);
    out << ')';
    return out.str();
}

}  // namespace quorin_test

#define EXPECT_SAME_BITS(expected, actual) \
    EXPECT_PRED_FORMAT2(::quorin_test::SameBits, expected, actual)

#endif
