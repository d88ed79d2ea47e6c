// Bit-for-bit comparison of doubles. A tolerance would hide exactly the
// last-bit differences these tests exist to catch, so results are compared
// as bit patterns, with one exception, the NaN rule below.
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

// The NaN rule: an expected NaN accepts any NaN. A NaN result (0/0 inside a
// formula) is the CPU's default NaN, whose sign differs between CPUs: x86
// sets the sign bit (getBMI(0, 0) is 0xfff8000000000000 on x86-64), Arm
// does not (0x7ff8000000000000 on aarch64). Every other result, the signs
// of zeros and infinities included, must match bit for bit.
inline bool same_bits(double expected, double actual) {
    return std::isnan(expected) ? std::isnan(actual) : bits_of(expected) == bits_of(actual);
}

inline ::testing::AssertionResult SameBits(const char* expected_expr, const char* actual_expr,
                                           double expected, double actual) {
    if (same_bits(expected, actual)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << actual_expr << " is " << describe(actual) << ", expected " << expected_expr << " = "
           << describe(expected);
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
