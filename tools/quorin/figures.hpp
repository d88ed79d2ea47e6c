// The shapes of what report/report.json describes: an input's plausible
// range and a figure of the report with its age gate and bounds. The rows
// themselves are generated into report_table.hpp.
#ifndef QUORIN_TOOL_FIGURES_HPP
#define QUORIN_TOOL_FIGURES_HPP

#include <cstddef>
#include <string_view>
#include <type_traits>

namespace quorin_tool {

// What a person's measurement can be: low to high (low itself included or
// not), in whole units or not.
struct Range {
    std::string_view key;   // "age", "height_cm", ...; also the JSON key
    std::string_view unit;  // "years", "cm", ...
    bool integer;
    double low;
    bool low_included;  // "min" (included) or "above" (excluded)
    double high;        // always included
    bool has_default;
    double default_value;
};

// One bound of a figure: a number, a share of the weight (factor times
// weight_kg, one multiplication) or an offset from the age.
enum class BoundKind { number, of_weight, age_plus };

struct Bound {
    BoundKind kind;
    double number;  // the bound, the factor or the offset
};

struct Figure {
    std::string_view key;    // JSON key
    std::string_view label;  // table label
    std::string_view unit;
    int decimals;  // shown in the table
    bool integer;  // an int export's result
    bool gated;    // has an age gate: the export's default at age <= gate_age
    int gate_age;
    const Bound* lower;
    std::size_t lower_count;
    const Bound* upper;
    std::size_t upper_count;
};

// Whether an export gives an int (the visceral fat index, ...) or a double.
template <typename R, typename... A>
constexpr bool returns_int(R (*)(A...)) {
    return std::is_same<R, int>::value;
}

}  // namespace quorin_tool

#endif
