#include "arguments.hpp"

#include <charconv>
#include <cstdio>
#include <system_error>

#ifdef QUORIN_FROM_CHARS_FAST_FLOAT
#include <fast_float/fast_float.h>

#include <algorithm>
#include <cmath>
#endif

namespace quorin_tool {

namespace {

[[noreturn]] void reject(std::string_view what, std::string_view text, const char* why) {
    throw UsageError(std::string(what) + ": " + quoted(text) + " " + why);
}

// std::from_chars for a double, or where the standard library has none,
// fast_float's, which reads the same text by the same rules but gives an
// infinity or a zero for a number beyond the double range: that is reported
// here as std::from_chars reports it.
std::from_chars_result double_from_chars(const char* first, const char* last, double& value) {
#ifdef QUORIN_FROM_CHARS_FAST_FLOAT
    const auto [stop, error] = fast_float::from_chars(first, last, value);
    if (error == std::errc()) {
        const auto digit = [](char c) { return c >= '0' && c <= '9'; };
        const auto nonzero = [](char c) { return c >= '1' && c <= '9'; };
        const char* const exponent = std::find_if(first, stop, [](char c) { return c == 'e' || c == 'E'; });
        const bool overflow = std::isinf(value) && std::any_of(first, stop, digit);  // not "inf"
        const bool underflow = value == 0.0 && std::any_of(first, exponent, nonzero);
        if (overflow || underflow) {
            return {stop, std::errc::result_out_of_range};
        }
    }
    return {stop, error};
#else
    return std::from_chars(first, last, value);
#endif
}

}  // namespace

std::string quoted(std::string_view text) {
    std::string out = "'";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "'";
}

int parse_int(std::string_view what, std::string_view text) {
    int value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error == std::errc::result_out_of_range && stop == end) {
        reject(what, text, "is outside the int range");
    }
    if (error != std::errc() || stop != end) {
        reject(what, text, "is not a whole number");
    }
    return value;
}

double parse_double(std::string_view what, std::string_view text) {
    double value = 0.0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = double_from_chars(text.data(), end, value);
    if (error == std::errc::result_out_of_range && stop == end) {
        reject(what, text, "is outside the double range");
    }
    if (error != std::errc() || stop != end) {
        reject(what, text, "is not a number");
    }
    return value;
}

int parse_sex(std::string_view what, std::string_view text) {
    if (text == "male" || text == "1") {
        return 1;
    }
    if (text == "female" || text == "2") {
        return 2;
    }
    reject(what, text, "is not male, female, 1 or 2");
}

}  // namespace quorin_tool
