// Reading the command line: numbers, sex codes and options, each checked
// whole. A value that does not parse is a UsageError naming the option or
// argument and the text given; the tool turns it into one line on stderr
// and exit status 2.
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
// message stays on one line.
std::string quoted(std::string_view text);

// A whole number in the int range, in decimal, with nothing around it.
int parse_int(std::string_view what, std::string_view text);

// A decimal or exponent double; nan, inf and -inf are accepted.
double parse_double(std::string_view what, std::string_view text);

// male, female, 1 or 2, as the sex code 1 or 2.
int parse_sex(std::string_view what, std::string_view text);

}  // namespace quorin_tool

#endif
