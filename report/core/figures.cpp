/*
 * Holds the constant table that the marks, notes, table and JSON draw on for each figure. Rows
 * must stand in FigureIndex order, because other code indexes the table with those values, and
 * from_rate is such an index too. Each rate comes before the masses worked out from it. The bound
 * arrays have a fixed size, and the count after each says how many of its entries hold.
 */
#include "figures.hpp"

#include "fields.hpp"

namespace quorin_report {

namespace {

// The bit's place is the field's id, so height_cm, with id 2, gives 4. Reordering Field changes
// the masks.
constexpr unsigned bit(Field f) { return 1u << static_cast<unsigned>(f); }

constexpr unsigned from_height = bit(Field::height_cm);
// Masks name the raw inputs even where a figure is made from an earlier figure: bmi is computed
// from height_m, yet its mask is height and weight, 4 | 8 = 12. A figure with a new dependency
// needs the bits of everything behind it.
constexpr unsigned from_height_weight = from_height | bit(Field::weight_kg);
// Everything of a person but the hydration: the impedance figures.
constexpr unsigned from_person =
    from_height_weight | bit(Field::sex) | bit(Field::age) | bit(Field::impedance_ohm);

// Fills an unused slot. It equals a real bound of 0, so the count beside it must leave it out.
constexpr Bound none{BoundKind::number, 0.0};

// A bound in the figure's own unit, such as n(5.0) for 5 % body fat. Bounds that depend on the
// person spell out their kind: of_weight with 0.15 is 9 kg for someone of 60 kg.
constexpr Bound n(double x) { return {BoundKind::number, x}; }

}  // namespace

// key, label, unit, decimals, int, gated, gate age, lower bounds, upper
// bounds, the rate a mass comes from, what it must stay within, inputs.
// A row a line, as a table reads.
// clang-format off
constexpr Figure figures[figure_count] = {
    {"height_m", "height", "m", 2, false, false, 0, {none, none}, 0, {none}, 0, no_figure,
     Possible::any, from_height},
    {"bmi", "body-mass index", "kg/m2", 1, false, false, 0, {none, none}, 0, {none}, 0, no_figure,
     Possible::bmi, from_height_weight},
    {"body_fat_rate", "body fat", "%", 1, false, true, 9, {n(5.0), none}, 1, {n(50.0)}, 1,
     no_figure, Possible::rate, from_person},
    {"fat_mass_kg", "fat mass", "kg", 1, false, false, 0, {none, none}, 0, {none}, 0,
     body_fat_rate, Possible::mass, from_person},
    {"lean_mass_kg", "lean mass", "kg", 1, false, false, 0, {none, none}, 0, {none}, 0,
     body_fat_rate, Possible::mass, from_person},
    {"subcutaneous_fat_rate", "subcutaneous fat", "%", 1, false, true, 4, {n(10.0), none}, 1,
     {none}, 0, no_figure, Possible::rate, from_person},
    {"body_water_rate", "body water", "%", 1, false, true, 4, {n(20.0), none}, 1, {n(70.0)}, 1,
     no_figure, Possible::rate, from_person},
    {"body_water_kg", "water in lean mass", "kg", 1, false, false, 0, {none, none}, 0, {none}, 0,
     body_fat_rate, Possible::mass, from_person | bit(Field::hydration_pct)},
    {"muscle_rate", "muscle", "%", 1, false, true, 9, {n(15.0), none}, 1, {n(75.0)}, 1, no_figure,
     Possible::rate, from_person},
    {"muscle_mass_kg", "muscle mass", "kg", 1, false, false, 0, {none, none}, 0, {none}, 0,
     muscle_rate, Possible::mass, from_person},
    {"skeletal_muscle_rate", "skeletal muscle", "%", 1, false, true, 14, {none, none}, 0, {none},
     0, no_figure, Possible::rate, from_person},
    {"bone_mass_kg", "bone mass", "kg", 1, false, true, 9,
     {{BoundKind::of_weight, 0.02}, n(1.0)}, 2, {{BoundKind::of_weight, 0.15}}, 1, no_figure,
     Possible::mass, from_person},
    {"protein_rate", "protein", "%", 1, false, true, 4, {n(10.0), none}, 1, {n(50.0)}, 1,
     no_figure, Possible::rate, from_person},
    {"protein_mass_kg", "protein mass", "kg", 1, false, false, 0, {none, none}, 0, {none}, 0,
     protein_rate, Possible::mass, from_person},
    {"visceral_fat_index", "visceral fat index", "level", 0, true, true, 4, {n(1), none}, 1,
     {n(20)}, 1, no_figure, Possible::any, from_person},
    {"bmr_kcal", "basal metabolic rate", "kcal/day", 0, true, true, 4, {none, none}, 0, {none}, 0,
     no_figure, Possible::not_negative, from_person},
    {"body_age", "body age", "years", 0, true, true, 17, {{BoundKind::age_plus, -10}, none}, 1,
     {{BoundKind::age_plus, 10}}, 1, no_figure, Possible::any,
     bit(Field::sex) | bit(Field::age) | from_height_weight},
};
// clang-format on

}  // namespace quorin_report
