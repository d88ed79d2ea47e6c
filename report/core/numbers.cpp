#include "numbers.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

#ifdef QUORIN_FROM_CHARS_FAST_FLOAT
#include <fast_float/fast_float.h>

#include <algorithm>
#else
#include <string>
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
// The decimal point is '.', or ',' for a text with a decimal comma.
std::from_chars_result number_from_chars(const char* first, const char* last, double& value,
                                         char point) {
#ifdef QUORIN_FROM_CHARS_FAST_FLOAT
    const fast_float::parse_options options(fast_float::chars_format::general, point);
    const auto [stop, error] = fast_float::from_chars_advanced(first, last, value, options);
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
    if (point == '.') {
        return std::from_chars(first, last, value);
    }
    // The text with its decimal comma as a point (std::from_chars reads
    // points only), and where it stopped in the text itself.
    std::string text(first, last);
    const std::size_t comma = text.find(point);
    if (comma != std::string::npos) {
        text[comma] = '.';
    }
    const std::from_chars_result read =
        std::from_chars(text.data(), text.data() + text.size(), value);
    return {first + (read.ptr - text.data()), read.ec};
#endif
}

template <typename T, typename... Point>
ReadError read_number(std::string_view text, T& value, Point... point) {
    const char* const end = text.data() + text.size();
    const auto [stop, error] = number_from_chars(text.data(), end, value, point...);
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

// code as four or more upper-case hexadecimal digits ("00A0").
void append_hex(Message& out, unsigned code, int digits) {
    constexpr char hex[] = "0123456789ABCDEF";
    char text[8];
    int n = 0;
    for (unsigned rest = code; rest != 0 || n < digits; rest >>= 4) {
        text[n++] = hex[rest & 0xfu];
    }
    while (n > 0) {
        out += text[--n];
    }
}

// Unicode's blanks among the invisible characters: the spaces and the
// byte-order mark.
bool is_blank_code(unsigned code) {
    return code == 0xa0 || (code >= 0x2000 && code <= 0x200a) || code == 0x202f || code == 0x205f ||
           code == 0x3000 || code == 0xfeff;
}

// What an invisible character is called in a message (a literal), or
// nullptr for one named by its code.
const char* name_of_invisible(unsigned code) {
    switch (code) {
        case 0xa0:
            return "no-break space";
        case 0xad:
            return "soft hyphen";
        case 0x2007:
            return "figure space";
        case 0x2009:
            return "thin space";
        case 0x200b:
            return "zero-width space";
        case 0x200c:
            return "zero-width non-joiner";
        case 0x200d:
            return "zero-width joiner";
        case 0x200e:
            return "left-to-right mark";
        case 0x200f:
            return "right-to-left mark";
        case 0x2028:
            return "line separator";
        case 0x2029:
            return "paragraph separator";
        case 0x202f:
            return "narrow no-break space";
        case 0x2060:
            return "word joiner";
        case 0x3000:
            return "ideographic space";
        case 0xfeff:
            return "byte-order mark";
        default:
            break;
    }
    return nullptr;
}

void append_invisible(Message& out, unsigned code) {
    if (const char* name = name_of_invisible(code)) {
        out += name;
        return;
    }
    out += code >= 0x2000 && code <= 0x200a ? "space U+" : "U+";
    append_hex(out, code, 4);
}

// The power of ten of a well-formed decimal text's leading digit ("1.5e-400":
// -400, "0.02": -2, "123e5": 7); 0 for a text of zeros. Saturates far
// beyond any double's range.
long decimal_exponent(std::string_view text, char point) {
    std::size_t i = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
    long position = 0;  // of the leading nonzero digit, from the point
    bool found = false;
    long whole_digits = 0;
    bool in_fraction = false;
    long fraction_digits = 0;
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        const char c = text[i];
        if (c == point) {
            in_fraction = true;
            continue;
        }
        if (in_fraction) {
            ++fraction_digits;
        } else {
            ++whole_digits;
        }
        if (!found && c != '0') {
            found = true;
            position = in_fraction ? -fraction_digits : whole_digits;
        } else if (found && !in_fraction) {
            ++position;
        }
    }
    if (!found) {
        return 0;
    }
    const long leading = position > 0 ? position - 1 : position;
    long exponent = 0;
    if (i < text.size()) {
        std::size_t k = i + 1;
        const bool negative = k < text.size() && text[k] == '-';
        k += k < text.size() && (text[k] == '-' || text[k] == '+') ? 1 : 0;
        for (; k < text.size(); ++k) {
            if (exponent < 100000000) {
                exponent = exponent * 10 + (text[k] - '0');
            }
        }
        exponent = negative ? -exponent : exponent;
    }
    return leading + exponent;
}

}  // namespace

bool has_hidden_characters(std::string_view text) {
    if (!is_utf8(text)) {
        return true;
    }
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

void append_quoted(Message& out, std::string_view text) {
    const bool cut = text.size() > quoted_max;
    if (cut) {
        // Cut before a UTF-8 continuation byte, never inside a character.
        std::size_t at = quoted_max;
        while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xc0) == 0x80) {
            --at;
        }
        text = std::string_view(text.data(), at);
    }
    const bool utf8 = is_utf8(text);
    out += '\'';
    const char* const end = text.data() + text.size();
    for (const char* p = text.data(); p < end; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        unsigned code = 0;
        if (byte < 0x20 || byte == 0x7f || (!utf8 && byte >= 0x80)) {
            out += "\\x";
            constexpr char hex[] = "0123456789abcdef";
            out += hex[byte >> 4];
            out += hex[byte & 0xfu];
        } else if (const std::size_t length = invisible_at(p, end, code); length != 0) {
            out += '<';
            append_invisible(out, code);
            out += '>';
            p += length - 1;
        } else {
            out += *p;
        }
    }
    out += cut ? "...'" : "'";
}

std::string_view without_blanks(std::string_view text) {
    const auto plain = [](char c) {  // ASCII and no blank: the usual first and last byte
        return static_cast<unsigned char>(c) < 0x80 && c != ' ' && c != '\t';
    };
    if (text.empty() || (plain(text.front()) && plain(text.back()))) {
        return text;
    }
    // The length of the blank that starts at i, or that ends at i (back).
    const auto blank_at = [&text](std::size_t i, bool back) -> std::size_t {
        const auto byte = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
        if (back) {
            if (byte(i) == ' ' || byte(i) == '\t') {
                return 1;
            }
            for (const std::size_t length : {std::size_t{2}, std::size_t{3}}) {
                if (i + 1 >= length) {
                    unsigned code = 0;
                    const char* const p = text.data() + i + 1 - length;
                    if (invisible_at(p, text.data() + i + 1, code) == length &&
                        is_blank_code(code)) {
                        return length;
                    }
                }
            }
            return 0;
        }
        if (byte(i) == ' ' || byte(i) == '\t') {
            return 1;
        }
        unsigned code = 0;
        const std::size_t length = invisible_at(text.data() + i, text.data() + text.size(), code);
        return length != 0 && is_blank_code(code) ? length : 0;
    };
    while (!text.empty()) {
        const std::size_t n = blank_at(0, false);
        if (n == 0) {
            break;
        }
        text.remove_prefix(n);
    }
    while (!text.empty()) {
        const std::size_t n = blank_at(text.size() - 1, true);
        if (n == 0) {
            break;
        }
        text.remove_suffix(n);
    }
    return text;
}

bool is_utf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* const end = p + text.size();
    while (p < end) {
        // ASCII eight bytes at a time: the usual cell.
        if (end - p >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, p, sizeof word);
            if ((word & 0x8080808080808080u) == 0) {
                p += 8;
                continue;
            }
        }
        const unsigned char lead = *p++;
        if (lead < 0x80) {
            continue;
        }
        int more = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;  // the range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (end - p < more || *p < low || *p > high) {
            return false;
        }
        for (++p, --more; more > 0; --more, ++p) {
            if (*p < 0x80 || *p > 0xBF) {
                return false;
            }
        }
    }
    return true;
}

ReadError read_int(std::string_view text, int& value) { return read_number(text, value); }

ReadError read_double(std::string_view text, double& value, char point) {
    const ReadError error = read_number(text, value, point);
    if (error == ReadError::out_of_range && decimal_exponent(text, point) < 0) {
        // from_chars says "out of range" both for a magnitude beyond the
        // largest double and for one below the smallest; the text is
        // well-formed, and its decimal exponent tells which, with no
        // locale in the way.
        return ReadError::underflow;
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
