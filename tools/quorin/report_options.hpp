// The options of `quorin report`: --sex, --age, --height, --weight and
// --impedance are required, --hydration (it has a default) and --json
// optional; each valued option is given as "--name VALUE" or
// "--name=VALUE", once. The option names are the report core's; the values
// are read and checked by it. The rules of command_line.hpp hold.
#ifndef QUORIN_TOOL_REPORT_OPTIONS_HPP
#define QUORIN_TOOL_REPORT_OPTIONS_HPP

#include <string_view>
#include <vector>

#include "report.hpp"  // the report core

namespace quorin_tool {

// The measured inputs, in the core's order, with their placeholders in the
// help (--age YEARS).
struct MeasuredOption {
    quorin_report::Field field;
    const char* placeholder;
};

inline constexpr MeasuredOption measured_options[] = {
    {quorin_report::Field::sex, "SEX"},           {quorin_report::Field::age, "YEARS"},
    {quorin_report::Field::height_cm, "CM"},      {quorin_report::Field::weight_kg, "KG"},
    {quorin_report::Field::impedance_ohm, "OHM"}, {quorin_report::Field::hydration_pct, "PCT"},
};

struct ReportRequest {
    quorin_report::Request request;  // the texts given, named as options
    bool json = false;
    bool help = false;  // -h or --help: nothing else is read
};

ReportRequest parse_report_options(const std::vector<std::string_view>& options);

}  // namespace quorin_tool

#endif
