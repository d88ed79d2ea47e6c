// The text of `quorin --help` (everything), `quorin report --help`,
// `quorin call --help` and `quorin --version`. The man page quorin(1) is
// made from `quorin --help`.
#ifndef QUORIN_TOOL_USAGE_HPP
#define QUORIN_TOOL_USAGE_HPP

#include <string>

namespace quorin_tool {

std::string usage_text();
std::string report_usage_text();
std::string call_usage_text();
std::string version_text();

}  // namespace quorin_tool

#endif
