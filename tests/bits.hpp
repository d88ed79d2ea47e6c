// Bit-for-bit comparison of doubles. A tolerance would hide exactly the
// last-bit differences these tests exist to catch, so results are compared
// as bit patterns; an expected NaN accepts any NaN.
#ifndef QUORIN_TESTS_BITS_HPP
#define QUORIN_TESTS_BITS_HPP

#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>

namespace quorin_test {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

inline std::uint64_t bits_of(double x) {
    std::uint64_t u = 0;
    std::memcpy(&u, &x, sizeof u);
    return u;
}

inline std::string describe(double x) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g (0x%016" PRIx64 ")", x, bits_of(x));
    return text;
}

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
