// Output: the report as an aligned table or as JSON, and single results
// for `quorin call`. Doubles go out in the shortest form that reads back to
// the same bits.
#ifndef QUORIN_TOOL_FORMAT_HPP
#define QUORIN_TOOL_FORMAT_HPP

#include <string>

#include "exports.hpp"
#include "report.hpp"

namespace quorin_tool {

// Shortest round-trip text of x (std::to_chars): "17.7125716109557", "60",
// "nan", "-inf".
std::string shortest(double x);

// A result of `quorin call`, followed by a newline.
std::string format_result(const Result& result);

// One line per figure with its unit, rounded for display.
std::string format_table(const Report& report);

// One JSON object: the figures at full precision and the measurement under
// "input"; a non-finite double is null.
std::string format_json(const Measurement& measurement, const Report& report);

}  // namespace quorin_tool

#endif
