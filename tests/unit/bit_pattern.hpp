// A double as its bit pattern, and a description that shows both the value
// and the bits. Free of any test framework, so the fuzz target shares it.
#ifndef QUORIN_TESTS_BIT_PATTERN_HPP
#define QUORIN_TESTS_BIT_PATTERN_HPP

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace quorin_test {

inline std::uint64_t bits_of(double x) {
    std::uint64_t u = 0;
    std::memcpy(&u, &x, sizeof u);
    return u;
}

// "17.712571610955701 (0x4031b66b17d51cde)"
inline std::string describe(double x) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g (0x%016" PRIx64 ")", x, bits_of(x));
    return text;
}

}  // namespace quorin_test

#endif
