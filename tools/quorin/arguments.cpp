#include "arguments.hpp"

#include <charconv>
#include <cstdio>
#include <system_error>

namespace quorin_tool {

namespace {

[[noreturn]] void reject(std::string_view what, std::string_view text, const char* why) {
    throw UsageError(std::string(what) + ": " + quoted(text) + " " + why);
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
    const auto [stop, error] = std::from_chars(text.data(), end, value);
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
