// The options of `quorin report`: --sex, --age, --height, --weight and
// --impedance are required, --hydration (it has a default) and --json
// optional; each valued option is given as "--name VALUE" or
// "--name=VALUE", once, and every measured value must lie in its plausible
// range.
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

// The value of a ranged input given as text: "WHAT: 'TEXT' is not a whole
// number", "... is out of range (accepted: 0 to 150 years, whole numbers)"
// as UsageErrors. The int inputs come back as exact doubles.
double read_ranged(std::string_view what, Quantity q, std::string_view text);

ReportRequest parse_report_options(const std::vector<std::string_view>& options);

}  // namespace quorin_tool

#endif
