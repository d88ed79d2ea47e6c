// The options of `quorin report`: --sex, --age, --height, --weight and
// --impedance are required, --hydration and --json optional; each valued
// option is given as "--name VALUE" or "--name=VALUE", once.
#ifndef QUORIN_TOOL_REPORT_OPTIONS_HPP
#define QUORIN_TOOL_REPORT_OPTIONS_HPP

#include <string_view>
#include <vector>

#include "report.hpp"

namespace quorin_tool {

struct ReportRequest {
    Measurement measurement;
    bool json = false;
};

ReportRequest parse_report_options(const std::vector<std::string_view>& options);

}  // namespace quorin_tool

#endif
