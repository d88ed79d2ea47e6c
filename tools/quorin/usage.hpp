// The text of `quorin --help` and `quorin --version`.
#ifndef QUORIN_TOOL_USAGE_HPP
#define QUORIN_TOOL_USAGE_HPP

#include <string>

namespace quorin_tool {

std::string usage_text();
std::string version_text();

}  // namespace quorin_tool

#endif
