// The figures of a report, in output order: key, label, unit, shown
// decimals, and what stands behind the marks (the export's age gate and
// bounds, or the rate a mass is worked out from).
#ifndef QUORIN_REPORT_FIGURES_HPP
#define QUORIN_REPORT_FIGURES_HPP

#include <stddef.h>

#include "text_view.hpp"

namespace quorin_report {

// One bound of a figure: a number, a share of the weight (factor times
// weight_kg, one multiplication) or an offset from the age.
enum class BoundKind { number, of_weight, age_plus };

struct Bound {
    BoundKind kind;
    double number;  // the bound, the factor or the offset
};

// What a figure must stay within for the measurement to be one a person
// can have.
enum class Possible {
    any,           // no check (the visceral index and the body age are bounded)
    rate,          // a percentage: 0 to 100
    mass,          // a mass: 0 to the weight
    not_negative,  // the basal metabolic rate
    bmi,           // the body-mass index: 5 to 250
};

inline constexpr size_t no_figure = static_cast<size_t>(-1);

struct Figure {
    text_view key;    // JSON key
    text_view label;  // table label
    text_view unit;
    int decimals;  // shown in the table
    bool integer;  // an int export's result
    bool gated;    // the export's default at age <= gate_age
    int gate_age;
    Bound lower[2];
    size_t lower_count;
    Bound upper[1];
    size_t upper_count;
    size_t from_rate;  // a mass worked out from this rate (its index): it carries its mark
    Possible possible;
    unsigned inputs;  // the inputs it is worked out from, bit (1 << Field)
};

enum FigureIndex : size_t {
    height_m,
    bmi,
    body_fat_rate,
    fat_mass_kg,
    lean_mass_kg,
    subcutaneous_fat_rate,
    body_water_rate,
    body_water_kg,
    muscle_rate,
    muscle_mass_kg,
    skeletal_muscle_rate,
    bone_mass_kg,
    protein_rate,
    protein_mass_kg,
    visceral_fat_index,
    bmr_kcal,
    body_age,
    figure_count
};

extern const Figure figures[figure_count];

}  // namespace quorin_report

#endif
