// The report of one measurement, as every host of the library builds it:
// the plausible-range check of the inputs, every figure of
// report/report.json computed along its chain at full precision, and the
// marks that say which figures are an age-gate default or sit on a bound.
//
// How a writer of reports (quorin report, quorin batch) uses it:
//
//   Measurement m;                      // fill every field, then
//   if (const Range* r = implausible_input(m)) { ... refuse: range_text(*r) }
//   const Report report = compute_report(m);   // no allocation, no I/O
//   report.values[i], report.marks[i]          // figures[i] says what i is
//   append_json(out, m, report, JsonLayout::one_line);   (format.hpp)
//   append_shortest(out, x) / write_shortest(first, last, x) for one double
//
// Reading a field of text into a Measurement: read_ranged (report_options.hpp)
// gives a ranged input with its message, or read_int / read_double and
// parse_sex (arguments.hpp), which keep std::from_chars's strictness.
#ifndef QUORIN_TOOL_REPORT_HPP
#define QUORIN_TOOL_REPORT_HPP

#include <cstddef>
#include <string>
#include <string_view>

#include "figures.hpp"
#include "report_table.hpp"  // generated from report/report.json

namespace quorin_tool {

// The inputs, named as report.json names them.
struct Measurement {
    int sex_code = 0;  // 1 male, 2 female
    int age = 0;
    int height_cm = 0;
    double weight_kg = 0.0;
    int impedance_ohm = 0;
    // The water share of lean tissue, in per cent.
    double hydration_pct = ranges[static_cast<std::size_t>(Quantity::hydration_pct)].default_value;
};

const Range& range_of(Quantity q);

// The measurement's value of q (an int input converted exactly).
double input_value(const Measurement& m, Quantity q);

// Sets the input q to x (an int input to x truncated); false, and nothing
// set, when x does not fit the field's type. Check in_range first.
bool set_input(Measurement& m, Quantity q, double x);

// Whether x is inside r: finite, not below (or, for "above", not at) the
// low end, at most the high end, and whole where r is integer.
bool in_range(const Range& r, double x);

// The first input outside its range, in report.json's order; nullptr when
// the measurement is plausible. The sex code (1 or 2) is the reader's check.
const Range* implausible_input(const Measurement& m);

// "0 to 150 years, whole numbers", "above 0, at most 700 kg".
std::string range_text(const Range& r);

// Why a figure is marked: it is its export's default below the age gate, or
// it sits exactly on one of its bounds. Gate first, then lower, then upper.
enum class Mark : unsigned char { none, age_gate, lower_bound, upper_bound };

// "age_gate", "lower_bound", "upper_bound" ("" for none): the JSON words.
std::string_view mark_name(Mark mark);

struct Report {
    // Each figure as the chain gives it, in figures[] order; an int figure
    // holds its int value exactly.
    double values[figure_count];
    Mark marks[figure_count];
};

// Runs the chain for m and marks the figures. Plausible input is the
// caller's check (implausible_input); any input is safe to run.
Report compute_report(const Measurement& m);

// The value of bound b for measurement m: the number, factor * weight_kg,
// or age + offset.
double bound_value(const Bound& b, const Measurement& m);

}  // namespace quorin_tool

#endif
