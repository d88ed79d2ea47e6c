// Reading values from text for the tool's own options, with the report
// core's rules (numbers.hpp). A bad value is a UsageError naming what was
// being read and the text given; the tool turns it into one line on stderr
// and exit status 2.
#ifndef QUORIN_TOOL_ARGUMENTS_HPP
#define QUORIN_TOOL_ARGUMENTS_HPP

#include <stdexcept>
#include <string>
#include <string_view>

#include "numbers.hpp"

namespace quorin_tool {

using quorin_report::has_hidden_characters;
using quorin_report::quoted;
using quorin_report::read_double;
using quorin_report::read_int;
using quorin_report::ReadError;

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The same as UsageErrors: "WHAT: 'TEXT' is not a whole number".
int parse_int(std::string_view what, std::string_view text);
double parse_double(std::string_view what, std::string_view text);

// "WHAT: 'TEXT' is not a whole number" and the like for an error of
// read_int (integer) or read_double.
[[noreturn]] void reject(std::string_view what, std::string_view text, ReadError error,
                         bool integer);

}  // namespace quorin_tool

#endif
