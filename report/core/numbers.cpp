#include "numbers.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#ifdef QUORIN_FROM_CHARS_FAST_FLOAT
#include <fast_float/fast_float.h>

#include <algorithm>
#endif

namespace quorin_report {

namespace {

constexpr std::size_t quoted_max = 40;

std::from_chars_result number_from_chars(const char* first, const char* last, int& value) {
    return std::from_chars(first, last, value);
}

// std::from_chars for a double, or where the standard library has none
// (libc++ 14), fast_float's, which reads the same text by the same rules but
// gives an infinity or a zero for a number beyond the double range: that is
// reported here as std::from_chars reports it.
std::from_chars_result number_from_chars(const char* first, const char* last, double& value) {
#ifdef QUORIN_FROM_CHARS_FAST_FLOAT
    const auto [stop, error] = fast_float::from_chars(first, last, value);
    if (error == std::errc()) {
        const auto digit = [](char c) { return c >= '0' && c <= '9'; };
        const auto nonzero = [](char c) { return c >= '1' && c <= '9'; };
        const char* const exponent =
            std::find_if(first, stop, [](char c) { return c == 'e' || c == 'E'; });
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

template <typename T>
ReadError read_number(std::string_view text, T& value) {
    const char* const end = text.data() + text.size();
    const auto [stop, error] = number_from_chars(text.data(), end, value);
    if (stop != end || (error != std::errc() && error != std::errc::result_out_of_range)) {
        return ReadError::malformed;
    }
    return error == std::errc() ? ReadError::none : ReadError::out_of_range;
}

// The code point of an invisible or blank character other than the
// space (no-break and other spaces, zero-width characters, direction marks,
// the byte-order mark, C1 controls) that starts at p, with its length in
// bytes; 0 when there is none.
std::size_t invisible_at(const char* p, const char* end, unsigned& code) {
    const auto byte = [p](int i) { return static_cast<unsigned char>(p[i]); };
    const auto continuation = [&](int i) { return (byte(i) & 0xc0) == 0x80; };
    std::size_t length = 0;
    if (byte(0) >= 0xc2 && byte(0) <= 0xdf && end - p >= 2 && continuation(1)) {
        code = ((byte(0) & 0x1fu) << 6) | (byte(1) & 0x3fu);
        length = 2;
    } else if (byte(0) >= 0xe0 && byte(0) <= 0xef && end - p >= 3 && continuation(1) &&
               continuation(2)) {
        code = ((byte(0) & 0x0fu) << 12) | ((byte(1) & 0x3fu) << 6) | (byte(2) & 0x3fu);
        length = 3;
    } else {
        return 0;
    }
    const bool invisible = (code >= 0x80 && code <= 0xa0) || code == 0xad ||
                           (code >= 0x2000 && code <= 0x200f) ||
                           (code >= 0x2028 && code <= 0x202f) ||
                           (code >= 0x205f && code <= 0x206f) || code == 0x3000 || code == 0xfeff;
    return invisible ? length : 0;
}

}  // namespace

bool has_hidden_characters(std::string_view text) {
    const char* const end = text.data() + text.size();
    for (const char* p = text.data(); p < end; ++p) {
        unsigned code = 0;
        const auto byte = static_cast<unsigned char>(*p);
        if (byte < 0x20 || byte == 0x7f || invisible_at(p, end, code) != 0) {
            return true;
        }
    }
    return false;
}

std::string quoted(std::string_view text) {
    const bool cut = text.size() > quoted_max;
    if (cut) {
        // Cut before a UTF-8 continuation byte, never inside a character.
        std::size_t at = quoted_max;
        while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xc0) == 0x80) {
            --at;
        }
        text = text.substr(0, at);
    }
    std::string out = "'";
    const char* const end = text.data() + text.size();
    for (const char* p = text.data(); p < end; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        unsigned code = 0;
        char escape[16];
        if (byte < 0x20 || byte == 0x7f) {
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            out += escape;
        } else if (const std::size_t length = invisible_at(p, end, code); length != 0) {
            std::snprintf(escape, sizeof escape, "\\u{%04X}", code);
            out += escape;
            p += length - 1;
        } else {
            out += *p;
        }
    }
    return out + (cut ? "...'" : "'");
}

ReadError read_int(std::string_view text, int& value) { return read_number(text, value); }

ReadError read_double(std::string_view text, double& value) {
    const ReadError error = read_number(text, value);
    if (error == ReadError::out_of_range) {
        // from_chars says "out of range" both for a magnitude beyond the
        // largest double and for one below the smallest; the text is
        // well-formed, so strtod (in the C locale, which the tool never
        // leaves) tells which: it gives an infinity only for the first.
        const std::string copy(text);
        if (std::fabs(std::strtod(copy.c_str(), nullptr)) < 1.0) {
            return ReadError::underflow;
        }
    }
    return error;
}

int sex_code_of(std::string_view text) {
    const auto is = [text](std::string_view word) {
        if (text.size() != word.size()) {
            return false;
        }
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c =
                text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
            if (c != word[i]) {
                return false;
            }
        }
        return true;
    };
    if (is("male") || is("m") || is("1")) {
        return 1;
    }
    if (is("female") || is("f") || is("2")) {
        return 2;
    }
    return 0;
}

}  // namespace quorin_report
