// The tool's shortest form of a double is character for character what
// std::to_chars writes, the reference, and stays inside its 32 characters
// of room. Checked on random bit patterns (every class of double), on
// decimals of a few digits like a scale's figures, and around each power of
// ten where the fixed and the scientific form trade places.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "bit_pattern.hpp"
#include "shortest.hpp"

namespace {

using quorin_test::bits_of;
using quorin_test::describe;

constexpr std::size_t room = 32;
constexpr char guard = '\x7f';

// Empty when the texts agree, else what differs. A NaN is left out: its
// text is the standard library's own ("nan(snan)" in libc++), and no NaN
// reaches shortest_chars in the product (write_shortest writes "nan").
std::string compare(double x) {
    if (std::isnan(x)) {
        return "";
    }
    char expected[64];
    const char* const expected_end = std::to_chars(expected, expected + sizeof expected, x).ptr;
    char got[room + 16];
    std::memset(got, guard, sizeof got);
    const char* const got_end = quorin_report::shortest_chars(got, got + room, x);
    for (std::size_t i = room; i < sizeof got; ++i) {
        if (got[i] != guard) {
            return describe(x) + ": wrote past its " + std::to_string(room) + " characters";
        }
    }
    const std::string a(static_cast<const char*>(got), got_end);
    const std::string b(static_cast<const char*>(expected), expected_end);
    return a == b ? "" : describe(x) + ": got \"" + a + "\", std::to_chars \"" + b + "\"";
}

struct Draw {
    std::uint64_t state;
    std::uint64_t next() {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return state;
    }
};

double from_bits(std::uint64_t u) {
    double x = 0.0;
    std::memcpy(&x, &u, sizeof x);
    return x;
}

// Counts and reports the first few disagreements of a population.
class Agreement {
public:
    void check(double x) {
        const std::string difference = compare(x);
        if (!difference.empty() && ++failures_ <= 10) {
            ADD_FAILURE() << difference;
        }
    }
    ~Agreement() { EXPECT_EQ(failures_, 0) << "values that disagree"; }

private:
    int failures_ = 0;
};

TEST(Shortest, RandomBitPatterns) {
    Agreement agreement;
    Draw draw{1};
    for (int i = 0; i < 1000000; ++i) {
        agreement.check(from_bits(draw.next()));
    }
}

TEST(Shortest, RandomDoublesOfEveryMagnitudeAScaleGives) {
    // Exponents 2^-30 to 2^60, both signs: the fast path and its edges.
    Agreement agreement;
    Draw draw{2};
    for (int i = 0; i < 1000000; ++i) {
        const std::uint64_t u = draw.next();
        const std::uint64_t exponent = 1023 - 30 + (u >> 53) % 91;
        agreement.check(from_bits((u & 0x800fffffffffffffu) | (exponent << 52)));
    }
}

TEST(Shortest, DecimalsOfAFewDigits) {
    Agreement agreement;
    Draw draw{3};
    for (int i = 0; i < 300000; ++i) {
        const auto n = static_cast<double>(draw.next() >> 40);
        agreement.check(n / 10.0);
        agreement.check(n / 1000.0);
        agreement.check((n * 100.0) / 7.0);
        agreement.check(-n);
    }
}

TEST(Shortest, AroundPowersOfTenAndTwo) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    Agreement agreement;
    for (int e = -330; e <= 310; ++e) {
        const double p = std::pow(10.0, e);
        double x = p;
        double y = p;
        for (int step = 0; step < 64; ++step) {
            agreement.check(x);
            agreement.check(-y);
            x = std::nextafter(x, 0.0);
            y = std::nextafter(y, inf);
        }
    }
    for (int e = -1074; e <= 1023; ++e) {
        agreement.check(std::ldexp(1.0, e));
        agreement.check(std::nextafter(std::ldexp(1.0, e), inf));
    }
    for (const double x : {0.0, -0.0, inf, -inf, 9007199254740991.0, 9007199254740992.0,
                           1234567890123456.8, 0.0001, 0.00001, 123456.0, 1e16, 1e15}) {
        agreement.check(x);
    }
}

}  // namespace
