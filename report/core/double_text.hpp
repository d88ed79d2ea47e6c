// std::to_chars for a double, or where the standard library has none for
// doubles (emscripten's libc++ 14) {fmt}'s formatting, header only, which
// writes the same digits: the exact binary value rounded half to even at
// the precision asked for. (The shortest form there is {fmt}'s layout of
// the same shortest digits; it differs from std::to_chars's only in
// choosing fixed or exponent form for some values, such as 1e-05.)
#ifndef QUORIN_REPORT_DOUBLE_TEXT_HPP
#define QUORIN_REPORT_DOUBLE_TEXT_HPP

#if QUORIN_TO_CHARS_FMT
#define FMT_HEADER_ONLY
#include <fmt/format.h>
#else
#include <charconv>
#endif

namespace quorin_report {

// Room for any of these: at least 330 characters for fixed text.
inline char* shortest_double_chars(char* first, char* last, double x) {
#if QUORIN_TO_CHARS_FMT
    return fmt::format_to_n(first, static_cast<std::size_t>(last - first), "{}", x).out;
#else
    return std::to_chars(first, last, x).ptr;
#endif
}

inline char* fixed_double_chars(char* first, char* last, double x, int decimals) {
#if QUORIN_TO_CHARS_FMT
    return fmt::format_to_n(first, static_cast<std::size_t>(last - first), "{:.{}f}", x, decimals)
        .out;
#else
    return std::to_chars(first, last, x, std::chars_format::fixed, decimals).ptr;
#endif
}

inline char* general_double_chars(char* first, char* last, double x, int digits) {
#if QUORIN_TO_CHARS_FMT
    return fmt::format_to_n(first, static_cast<std::size_t>(last - first), "{:.{}g}", x, digits)
        .out;
#else
    return std::to_chars(first, last, x, std::chars_format::general, digits).ptr;
#endif
}

}  // namespace quorin_report

#endif
