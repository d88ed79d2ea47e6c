// Reading values from text: numbers and sex codes, each checked whole with
// std::from_chars's strictness (no spaces, no "+", no hex, no unit). A bad
// value is a UsageError naming what was being read and the text given; the
// tool turns it into one line on stderr and exit status 2.
#ifndef QUORIN_TOOL_ARGUMENTS_HPP
#define QUORIN_TOOL_ARGUMENTS_HPP

#include <stdexcept>
#include <string>
#include <string_view>

namespace quorin_tool {

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// 'text' in single quotes, with control characters escaped so that a
// message stays on one line (\x0a), invisible ones so that they show
// (\u{FEFF}, \u{00A0}), and cut with "..." after 40 characters.
std::string quoted(std::string_view text);

// Whether text holds a character that quoted() escapes.
bool has_hidden_characters(std::string_view text);

enum class ReadError {
    none,
    malformed,       // not a whole number / not a number
    out_of_range,    // beyond the int range, or beyond the double range
    underflow,       // a double so close to zero that it reads as 0
};

// A whole number in the int range, in decimal, with nothing around it.
ReadError read_int(std::string_view text, int& value);

// A decimal or exponent double; nan, inf and -inf are accepted. The one
// place that turns text into a double.
ReadError read_double(std::string_view text, double& value);

// The same, as UsageErrors: "WHAT: 'TEXT' is not a whole number".
int parse_int(std::string_view what, std::string_view text);
double parse_double(std::string_view what, std::string_view text);

// male, female, 1 or 2, as the sex code 1 or 2.
int parse_sex(std::string_view what, std::string_view text);

// "WHAT: 'TEXT' is not a whole number" and the like for an error of
// read_int (integer) or read_double.
[[noreturn]] void reject(std::string_view what, std::string_view text, ReadError error,
                         bool integer);

}  // namespace quorin_tool

#endif
