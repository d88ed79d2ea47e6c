#include "shortest.hpp"

#if !QUORIN_TO_CHARS_FMT
#include "double_text.hpp"  // std::to_chars
#endif

#include <charconv>
#include <cstdint>
#include <cstring>

#if QUORIN_HAVE_DRAGONBOX
#define FMT_HEADER_ONLY
// Dragonbox's checks of its own invariants stop the program where they
// fail, in a build with assertions too, without {fmt}'s message through
// stdio and std::terminate (which are the C++ runtime's).
#ifndef FMT_ASSERT
#define FMT_ASSERT(condition, message) ((condition) ? static_cast<void>(0) : __builtin_trap())
#endif
#include <fmt/format.h>
// The digits come from fmt::detail::dragonbox::to_decimal, which is {fmt}'s
// own, not its public API: that gives the same digits only in {fmt}'s
// layout (1e+15 for 1000000000000000), to be read back and laid out again
// at about twice the cost of this path, and slower than std::to_chars. It
// has this shape from {fmt} 7.1, where it came, to 11; any other version
// takes std::to_chars, or, in a build without it, stops here.
#if FMT_VERSION < 70100 || FMT_VERSION >= 120000
#if QUORIN_TO_CHARS_FMT
#error "{fmt} 7.1 to 11 is needed for the shortest text without std::to_chars"
#endif
#undef QUORIN_HAVE_DRAGONBOX
#endif
#endif

namespace quorin_report {

#if QUORIN_HAVE_DRAGONBOX

namespace {

constexpr std::uint64_t sign_bit = std::uint64_t{1} << 63;
constexpr std::uint64_t exponent_bits = std::uint64_t{0x7ff} << 52;
constexpr std::uint64_t bits_of_2_to_53 = std::uint64_t{1023 + 53} << 52;
constexpr std::uint64_t fraction_bits = (std::uint64_t{1} << 52) - 1;

constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

void write_2(char* out, std::uint32_t n) {  // n < 100
    std::memcpy(out, digit_pairs + 2 * n, 2);
}

void write_4(char* out, std::uint32_t n) {  // n < 10^4
    write_2(out, n / 100);
    write_2(out + 2, n % 100);
}

void write_8(char* out, std::uint32_t n) {  // n < 10^8
    write_4(out, n / 10000);
    write_4(out + 4, n % 10000);
}

constexpr std::uint64_t powers_of_10[] = {
    1u,
    10u,
    100u,
    1000u,
    10000u,
    100000u,
    1000000u,
    10000000u,
    100000000u,
    1000000000u,
    10000000000u,
    100000000000u,
    1000000000000u,
    10000000000000u,
    100000000000000u,
    1000000000000000u,
    10000000000000000u,
    100000000000000000u,
};

// Decimal digits in n, 0 < n < 10^17, without a branch on n: from its bit
// length (times log10(2) as 1233 / 4096), one more when n reaches the next
// power of ten.
int digit_count(std::uint64_t n) {
#if defined(__GNUC__)
    const int bits = 64 - __builtin_clzll(n);
#else
    int bits = 64;
    while ((n >> (bits - 1)) == 0) {
        --bits;
    }
#endif
    const int guess = (bits * 1233) >> 12;
    return guess + (n >= powers_of_10[guess] ? 1 : 0);
}

// x is the n digits at 'digits' times 10^exponent, without trailing zeros.
// The copies are of a fixed size where that fits, so 'out' needs 32
// characters of room whatever the length of the text.
// Whether the fixed form of n digits times 10^exponent is no longer than
// the scientific one (std::to_chars's choice, fixed on a tie).
bool fixed_form(int n, int exponent) {
    const int scientific_exponent = exponent + n - 1;
    const int magnitude = scientific_exponent < 0 ? -scientific_exponent : scientific_exponent;
    const int scientific_length = n + (n > 1 ? 1 : 0) + 2 + (magnitude >= 100 ? 3 : 2);
    int fixed_length = 0;
    if (scientific_exponent < 0) {
        fixed_length = 1 - scientific_exponent + n;  // "0.", zeros, digits
    } else if (exponent >= 0) {
        fixed_length = n + exponent;  // digits, zeros
    } else {
        fixed_length = n + 1;  // digits with a point among them
    }
    return fixed_length <= scientific_length;
}

char* lay_out(char* out, bool negative, const char* digits, int n, int exponent) {
    const int scientific_exponent = exponent + n - 1;
    const int magnitude = scientific_exponent < 0 ? -scientific_exponent : scientific_exponent;
    *out = '-';
    out += negative ? 1 : 0;
    if (fixed_form(n, exponent)) {
        // At most 4 zeros after the point and 5 before it (fixed beyond
        // that is longer than scientific), at most 17 digits.
        if (scientific_exponent < 0) {
            std::memcpy(out, "0.000000", 8);
            out += 1 - scientific_exponent;
            std::memcpy(out, digits, 17);
            return out + n;
        }
        if (exponent >= 0) {
            std::memcpy(out, digits, 17);
            std::memset(out + n, '0', 8);
            return out + n + exponent;
        }
        const int whole = scientific_exponent + 1;  // 1 to 16
        std::memcpy(out, digits, 17);
        out += whole;
        if (whole <= 8) {
            std::memcpy(out + 1, digits + whole, 16);
        } else {
            std::memcpy(out + 1, digits + whole, static_cast<std::size_t>(n - whole));
        }
        *out = '.';
        return out + 1 + (n - whole);
    }
    out[0] = digits[0];
    out[1] = '.';
    std::memcpy(out + 2, digits + 1, 16);
    out += n > 1 ? n + 1 : 1;
    *out++ = 'e';
    *out++ = scientific_exponent < 0 ? '-' : '+';
    if (magnitude >= 100) {
        *out++ = static_cast<char>('0' + magnitude / 100);
    }
    write_2(out, static_cast<std::uint32_t>(magnitude % 100));
    return out + 2;
}

#if QUORIN_TO_CHARS_FMT
// The exact digits of the whole double of these bits (below 2^96: at most
// 29 digits) at out, after a minus sign if negative; returns the end. The
// value, its significand shifted left, in three 32-bit limbs is divided by
// 10^9 until nothing is left, nine digits at a time.
char* write_whole(char* out, bool negative, std::uint64_t magnitude) {
    const int shift = static_cast<int>(magnitude >> 52) - 1075;  // 0 to 42 here
    const std::uint64_t significand = (magnitude & fraction_bits) | (std::uint64_t{1} << 52);
    const std::uint64_t high = shift == 0 ? 0 : significand >> (64 - shift);
    const std::uint64_t low = significand << shift;
    std::uint32_t limbs[3] = {static_cast<std::uint32_t>(high),
                              static_cast<std::uint32_t>(low >> 32),
                              static_cast<std::uint32_t>(low)};
    std::uint32_t chunks[4];  // nine digits each, lowest first
    int count = 0;
    while (limbs[0] != 0 || limbs[1] != 0 || limbs[2] != 0) {
        std::uint64_t rest = 0;
        for (std::uint32_t& limb : limbs) {
            const std::uint64_t current = (rest << 32) | limb;
            limb = static_cast<std::uint32_t>(current / 1000000000u);
            rest = current % 1000000000u;
        }
        chunks[count++] = static_cast<std::uint32_t>(rest);
    }
    *out = '-';
    out += negative ? 1 : 0;
    char digits[9];
    for (int k = count - 1; k >= 0; --k) {
        std::uint32_t chunk = chunks[k];
        for (int d = 8; d >= 0; --d) {
            digits[d] = static_cast<char>('0' + chunk % 10);
            chunk /= 10;
        }
        int from = 0;
        while (k == count - 1 && from < 8 && digits[from] == '0') {
            ++from;  // no leading zeros
        }
        for (int d = from; d < 9; ++d) {
            *out++ = digits[d];
        }
    }
    return out;
}
#endif

}  // namespace

char* shortest_chars(char* first, char* last, double x) {
    static_assert(sizeof(double) == 8, "binary64");
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    const std::uint64_t magnitude = bits & ~sign_bit;
#if QUORIN_TO_CHARS_FMT
    // Without std::to_chars, {fmt}'s own shortest layout differs from it
    // (1e+15 against 1000000000000000, 18014398509481984 against
    // 1.8014398509481984e+16): every finite value but zero takes this
    // path's layout, which is std::to_chars's.
    const bool laid_out_here = magnitude != 0 && (magnitude & exponent_bits) != exponent_bits;
#else
    const bool laid_out_here = (magnitude & exponent_bits) != 0 && magnitude < bits_of_2_to_53 &&
                               (magnitude & fraction_bits) != 0;
#endif
    if (!laid_out_here) {
#if QUORIN_TO_CHARS_FMT
        // Zero, the infinities and NaN as std::to_chars writes them.
        const bool negative = (bits & sign_bit) != 0;
        const char* const text = magnitude == 0 ? "0" : magnitude == exponent_bits ? "inf" : "nan";
        *first = '-';
        first += negative ? 1 : 0;
        for (const char* c = text; *c != '\0'; ++c) {
            *first++ = *c;
        }
        (void)last;
        return first;
#else
        return shortest_double_chars(first, last, x);
#endif
    }
    const auto decimal = fmt::detail::dragonbox::to_decimal(x);
    std::uint64_t significand = decimal.significand;
    int exponent = decimal.exponent;
    while (significand % 10 == 0) {  // Dragonbox drops them already; be sure
        significand /= 10;
        ++exponent;
    }
    const int n = digit_count(significand);
    const bool negative = (bits & sign_bit) != 0;
#if QUORIN_TO_CHARS_FMT
    // A whole number from 2^53 on, in fixed form, is written with every
    // digit of its exact value (3931704252801107968), as std::to_chars
    // writes it.
    if (magnitude >= bits_of_2_to_53 && fixed_form(n, exponent)) {
        return write_whole(first, negative, magnitude);
    }
#endif
    const char top = static_cast<char>('0' + significand / 10000000000000000u);
    const std::uint32_t middle = static_cast<std::uint32_t>(significand / 100000000 % 100000000);
    const std::uint32_t low = static_cast<std::uint32_t>(significand % 100000000);
    // All 17 digit places, leading zeros included, then the digits alone
    // (followed by room for lay_out's fixed-size copies).
    char places[17 + 17];
    std::memset(places + 17, '0', 17);
    places[0] = top;
    write_8(places + 1, middle);
    write_8(places + 9, low);
    return lay_out(first, negative, places + 17 - n, n, exponent);
}

#else

char* shortest_chars(char* first, char* last, double x) {
    return shortest_double_chars(first, last, x);
}

#endif

}  // namespace quorin_report
