/*
 * Builds the constant table that tells, for each figure, which export with which arguments or
 * which formula gives its value. The constexpr helpers fill the rows, and a row belongs to the
 * figure at the same index of figures[]. A figure added there therefore needs its row here at the
 * same place; a row too few would still compile and leave an empty Making at the end.
 */
#include "description.hpp"

#include <initializer_list>

namespace quorin_report {

namespace {

constexpr Argument a(std::string_view name) { return {name, 0.0}; }

// The empty name is what tells a number passed as it stands from a key to look up.
constexpr Argument given(double number) { return {{}, number}; }

// Takes at most six arguments, the size of Making::arguments; the loop does not check. gate_value
// keeps its 0.0 for ungated exports too, so whether a gate applies has to be read from
// figures[].gated.
constexpr Making call(std::string_view function, std::initializer_list<Argument> arguments,
                      double gate_value = 0.0, bool gate_is_age = false) {
    // Unused slots look just like given(0.0), so only argument_count tells them apart: getROSM
    // passes a real 0.0 as its fourth argument and has a count of 4.
    Making m{function, {}, 0, {}, gate_value, gate_is_age};
    for (const Argument& argument : arguments) {
        m.arguments[m.argument_count++] = argument;
    }
    return m;
}

// An empty function marks the row as a formula. The parentheses in the text matter: (weight *
// rate) / 100 can round differently from weight * (rate / 100).
constexpr Making worked_out(std::string_view formula) { return {{}, {}, 0, formula, 0.0, false}; }

}  // namespace

// In figures[] order, the order the chain runs them.
const Making makings[figure_count] = {
    call("getHeight", {a("height_cm")}),
    call("getBMI", {a("weight_kg"), a("height_m")}),
    call("getBFR", {a("sex_code"), a("bmi"), a("impedance_ohm"), a("age")}, 5.0),
    worked_out("(weight_kg * body_fat_rate) / 100"),
    worked_out("weight_kg - fat_mass_kg"),
    call("getSFR", {a("sex_code"), a("age"), a("body_fat_rate")}, 10.0),
    call("getVWC", {a("sex_code"), a("bmi"), a("impedance_ohm"), a("age")}, 60.0),
    call("getVWCOFPC", {a("weight_kg"), a("fat_mass_kg"), a("hydration_pct")}),
    call("getROM", {a("sex_code"), a("weight_kg"), a("height_m"), a("age"), a("impedance_ohm")},
         5.0),
    worked_out("(weight_kg * muscle_rate) / 100"),
    call("getROSM", {a("age"), a("sex_code"), a("muscle_rate"), given(0.0)}, 0.0),
    call("getBM",
         {a("sex_code"), given(0.0), a("height_m"), a("age"), a("impedance_ohm"), a("weight_kg")},
         1.0),
    call("getPP",
         {a("body_fat_rate"), a("body_water_rate"), a("bone_mass_kg"), a("weight_kg"), a("age"),
          a("sex_code")},
         10.0),
    worked_out("(weight_kg * protein_rate) / 100"),
    call("getUVI", {a("sex_code"), a("weight_kg"), a("height_m"), a("age"), a("impedance_ohm")},
         1.0),
    call("getBMR", {a("sex_code"), a("weight_kg"), a("height_m"), a("age"), a("impedance_ohm")},
         0.0),
    call("getBodyAge", {a("age"), a("bmi"), a("sex_code")}, 0.0, true),
};

// The pieces join with nothing between them, so each ends in its own space. Limits such as 5 to
// 250 are written out here and must be changed by hand along with the rules.
const std::string_view description_about =
    "What a body-composition report shows, shared by quorin report and batch, the JavaScript "
    "package, the Python package and the web page. ranges: the measurements a person can have; a "
    "report refuses anything outside them. figures: every key of the report in output order, with "
    "its table label, unit and decimals. A figure with 'function' is that export's result for "
    "'arguments' (input names, earlier keys, or a number passed as it stands), computed in the "
    "order listed; 'gate' is its age gate (the figure is the default when age <= gate.age); "
    "'lower' and 'upper' list its bounds: a number, {\"of_weight\": f} for f * weight_kg (one "
    "multiplication), or {\"age_plus\": n} for age + n. A figure without 'function' is worked out "
    "by the host from the others, as 'formula' says, one IEEE operation at a time in that "
    "grouping. notes: a figure is marked age_gate when age <= gate.age, else lower_bound when it "
    "equals one of its lower bounds, else upper_bound when it equals one of its upper bounds; a "
    "report lists the marked keys, in figure order, with their marks; a mass worked out from a "
    "marked rate carries the rate's mark. A report also refuses a body-mass index outside 5 to 250 "
    "and any figure no person can have (a rate outside 0 to 100, a mass below 0 or above the "
    "weight, a negative basal metabolic rate).";

}  // namespace quorin_report
