// Output of `quorin call`; a report's text (table, JSON, the numbers under
// both) is the report core's (display.hpp), used here as the tool's own.
#ifndef QUORIN_TOOL_FORMAT_HPP
#define QUORIN_TOOL_FORMAT_HPP

#include <string>

#include "display.hpp"
#include "exports.hpp"

namespace quorin_tool {

using namespace quorin_report;

// A result of `quorin call`, followed by a newline.
std::string format_result(const Result& result);

}  // namespace quorin_tool

#endif
