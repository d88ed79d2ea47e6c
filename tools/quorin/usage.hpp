// The text of `quorin --help` (everything: each command's section, from
// the table of commands), `quorin report --help`, `quorin call --help` and
// `quorin --version`. The man page quorin(1) is made from `quorin --help`.
#ifndef QUORIN_TOOL_USAGE_HPP
#define QUORIN_TOOL_USAGE_HPP

#include <string>

namespace quorin_tool {

inline constexpr const char* report_synopsis =
    "quorin report --sex SEX --age YEARS --height CM --weight KG --impedance OHM";
inline constexpr const char* call_synopsis = "quorin call NAME ARG...";

std::string usage_text();
std::string report_section();
std::string report_usage_text();
std::string call_section();
std::string call_usage_text();
std::string version_text();

}  // namespace quorin_tool

#endif
