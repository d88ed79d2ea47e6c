// The options of `quorin report`: --sex, --age, --height, --weight and
// --impedance are required, --hydration (it has a default) and --json
// optional; each valued option is given as "--name VALUE" or
// "--name=VALUE", once, and every measured value must lie in its plausible
// range. The rules of command_line.hpp hold.
#ifndef QUORIN_TOOL_REPORT_OPTIONS_HPP
#define QUORIN_TOOL_REPORT_OPTIONS_HPP

#include <string_view>
#include <vector>

#include "report.hpp"

namespace quorin_tool {

// The measured inputs by option name, each with its range; --sex and
// --json are read apart.
struct RangedOption {
    const char* name;
    Quantity quantity;
    const char* placeholder;  // in the help: --age YEARS
};

inline constexpr RangedOption ranged_options[] = {
    {"--age", Quantity::age, "YEARS"},
    {"--height", Quantity::height_cm, "CM"},
    {"--weight", Quantity::weight_kg, "KG"},
    {"--impedance", Quantity::impedance_ohm, "OHM"},
    {"--hydration", Quantity::hydration_pct, "PCT"},
};

struct ReportRequest {
    Measurement measurement;
    bool json = false;
    bool help = false;  // -h or --help: nothing else is read
};

// The value of a ranged input given as text: "WHAT: 'TEXT' is not a whole
// number", "... is out of range (accepted: 0 to 150 years, whole numbers)"
// as UsageErrors. The int inputs come back as exact doubles.
double read_ranged(std::string_view what, Quantity q, std::string_view text);

ReportRequest parse_report_options(const std::vector<std::string_view>& options);

}  // namespace quorin_tool

#endif
