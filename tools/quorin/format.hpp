// Output of `quorin call`. A report's text (table, JSON, the numbers under
// both) is the report core's: display.hpp.
#ifndef QUORIN_TOOL_FORMAT_HPP
#define QUORIN_TOOL_FORMAT_HPP

#include <string>

#include "exports.hpp"

namespace quorin_tool {

// A result of `quorin call`, followed by a newline.
std::string format_result(const Result& result);

}  // namespace quorin_tool

#endif
