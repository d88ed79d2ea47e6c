// The report of one measurement, the one implementation every host calls
// (quorin report and batch, the WebAssembly module, the Python extension,
// the Java glue): the inputs read from numbers or text and checked, the
// chain of exports run in a host's call order with each figure passed on at
// full precision, the masses, the marks, and the refusal of a measurement no
// person can have. No I/O.
//
//   Request request;                       // each input a number, a text or absent
//   request.values[i] = Value::of_text("70,5");
//   const Outcome outcome = run(request);  // outcome.accepted, .refusals
//   outcome.measurement, outcome.report    // as display.hpp writes them
#ifndef QUORIN_REPORT_REPORT_HPP
#define QUORIN_REPORT_REPORT_HPP

#include <stddef.h>

#if !QUORIN_REPORT_NO_TEXT
#include <string>
#endif

#include "fields.hpp"
#include "figures.hpp"
#include "message.hpp"

namespace quorin_report {

// The inputs as the exports take them.
struct Measurement {
    int sex_code = 0;  // 1 male, 2 female
    int age = 0;
    int height_cm = 0;
    double weight_kg = 0.0;
    int impedance_ohm = 0;
    double hydration_pct = info(Field::hydration_pct).default_value;  // water share of lean tissue
    // False for a weighing without an impedance (in socks, on a plain
    // scale): impedance_ohm is then 0 and no figure that needs it is made.
    bool has_impedance = true;
};

// Why a figure is marked: it is its export's default below the age gate, or
// it sits exactly on one of its bounds (gate first, then lower, then upper);
// a mass worked out from a marked rate carries the rate's mark.
enum class Mark : unsigned char { none, age_gate, lower_bound, upper_bound };

// "age_gate", "lower_bound", "upper_bound" ("" for none): the JSON words.
text_view mark_name(Mark mark);

struct Report {
    // Each figure as the chain gives it, in figures[] order; an int figure
    // holds its int value exactly.
    double values[figure_count];
    Mark marks[figure_count];
};

// Runs the chain for m and marks the figures; no check, no allocation.
// Without an impedance, every figure worked out from it is NaN, unmarked.
Report compute_report(const Measurement& m);

// Pounds in kilograms: the international pound, exactly 0.45359237 kg.
inline constexpr double kg_per_lb = 0.45359237;

// The value of bound b for measurement m: the number, factor * weight_kg,
// or age + offset.
double bound_value(const Bound& b, const Measurement& m);

// The first of bounds[0 .. count) that x equals for measurement m, or
// nullptr: what marks a figure, and what its note names.
const Bound* bound_met(const Bound* bounds, size_t count, double x, const Measurement& m);

// One input as a host has it: what the host was given, as it was given
// (a host's boolean as a boolean), for the core alone to decide. A text is
// read without the blanks around it; a text of blanks only is absent, as
// is a NaN where the request says NaN marks a missing value.
struct Value {
    enum class Kind : unsigned char { absent, number, text, boolean };
    Kind kind = Kind::absent;
    double number = 0.0;  // a boolean: 1 or 0
    text_view text;

    static Value of_number(double x) { return {Kind::number, x, {}}; }
    static Value of_text(text_view t) { return {Kind::text, 0.0, t}; }
    static Value of_boolean(bool b) { return {Kind::boolean, b ? 1.0 : 0.0, {}}; }
};

struct Request {
    Value values[field_count];
    Naming naming = Naming::json;  // how messages name the inputs
    // An input's name as the user wrote it (a CSV header's "Weight_KG"),
    // in place of the naming's; empty: the naming's.
    text_view labels[field_count];
    bool decimal_comma = false;  // "70,5" in a text is 70.5
    bool comma_hint = false;     // a refused comma suggests --decimal-comma
    // An absent hydration: the default, or what the host was told.
    double hydration_default = info(Field::hydration_pct).default_value;
    // An absent impedance makes a weighing, not a refusal: the figures
    // that need no impedance (height, index, body age), the others NaN.
    bool impedance_optional = false;
    // A NaN number is a missing value, as a frame marks one (pandas' NaN),
    // and taken as absent; otherwise it is refused as out of range.
    bool nan_absent = false;
    // The weight is in pounds: read, then made kilograms by one IEEE
    // multiplication by 0.45359237 before its range is checked.
    bool weight_in_pounds = false;
};

// The ids are those of the C face (quorin_report.h): keep them in step.
enum class Reason : unsigned char {
    missing,            // no value for an input that has no default
    not_a_sex,          // not male, female, m, f, 1 or 2
    not_a_number,       // text that is no number
    not_whole,          // a fraction for a whole-number input
    decimal_comma,      // "70,5" where decimal commas are not in use
    underflow,          // a number too close to zero for a double
    out_of_range,       // outside the input's range
    implausible_bmi,    // the body-mass index of height and weight is outside 5 to 250
    impossible_figure,  // a figure no person can have (a negative metabolic rate, ...)
};
inline constexpr size_t reason_count = 9;

// "missing", "not_a_sex", ...: the machine-readable word of a reason.
text_view reason_name(Reason reason);

struct Refusal {
    Field field = Field::sex;  // the input read, or the first one to check
    Reason reason = Reason::missing;
    size_t figure = no_figure;  // the figure refused, or no_figure
    unsigned check = 0;         // the inputs to check, bit (1 << Field)
    Message message;            // "--age: '-1' is out of range (accepted: ...)"
};

// At most one refusal for each input and then one for each figure (the
// body-mass index's stands alone): the refusals of one run, in place.
inline constexpr size_t refusal_max = field_count + figure_count;

class Refusals {
public:
    // A new refusal at the end, its message empty; there is always room,
    // as run() makes no more than refusal_max.
    Refusal& add(Field field, Reason reason, size_t figure, unsigned check) {
        Refusal& r = items_[count_ < refusal_max ? count_++ : refusal_max - 1];
        r.field = field;
        r.reason = reason;
        r.figure = figure;
        r.check = check;
        r.message = Message();
        return r;
    }

    const Refusal* begin() const { return items_; }
    const Refusal* end() const { return items_ + count_; }
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const Refusal& operator[](size_t i) const { return items_[i]; }
    const Refusal& front() const { return items_[0]; }

private:
    Refusal items_[refusal_max];
    size_t count_ = 0;
};

struct Outcome {
    bool accepted = false;
    bool without_impedance = false;  // accepted as a weighing (impedance_optional)
    Measurement measurement;         // the inputs read (those that could be)
    Report report;                   // when accepted
    Refusals refusals;               // every one, in field order, then the figures'
};

Outcome run(const Request& request);

// One ranged input read alone by the same rules (a host's default for a
// column, such as batch's --hydration): false with its refusal.
bool read_input(const Request& request, Field field, double& x, Refusal& refusal);

// "0 to 150 years, whole numbers", "above 0, at most 100 %", appended.
void append_range(Message& out, const FieldInfo& f);

#if !QUORIN_REPORT_NO_TEXT
// The same as a string, for hosts with a C++ runtime (strings.cpp).
std::string range_text(const FieldInfo& f);
#endif

}  // namespace quorin_report

#endif
