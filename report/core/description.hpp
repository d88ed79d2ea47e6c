// How each figure of a report is made, as report/report.json tells its
// readers: an export called with its arguments (inputs, earlier figures,
// or a number passed as it stands), or a formula over the inputs and the
// earlier figures; and what a gated export gives below its gate. The chain
// in report.cpp runs the same steps; a test runs these and compares bits.
#ifndef QUORIN_REPORT_DESCRIPTION_HPP
#define QUORIN_REPORT_DESCRIPTION_HPP

#include <cstddef>
#include <string_view>

#include "figures.hpp"

namespace quorin_report {

// One argument: a name (an input's JSON key, "sex_code", or an earlier
// figure's key), or, with an empty name, a number passed as it stands.
struct Argument {
    std::string_view name;
    double number;
};

struct Making {
    std::string_view function;  // the export, or "" for a formula
    Argument arguments[6];
    std::size_t argument_count;
    std::string_view formula;  // one IEEE operation at a time in this grouping
    // Below the gate: gate_value, or the age itself.
    double gate_value;
    bool gate_is_age;
};

extern const Making makings[figure_count];

// What report.json says of itself, before its tables.
extern const std::string_view description_about;

}  // namespace quorin_report

#endif
