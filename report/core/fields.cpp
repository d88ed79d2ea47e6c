#include "fields.hpp"

namespace quorin_report {

// A person weighs at least 1 kg; the other ranges are those the formulas
// were made for, widened to anyone a scale may meet.
// A row a line, as a table reads.
// clang-format off
constexpr FieldInfo fields[field_count] = {
    {Field::sex, {"sex", "--sex", "sex", "sex", "sex"}, "", true, false, 1, true, 2, false, 0},
    {Field::age, {"age", "--age", "age", "age", "age"}, "years", true, true, 0, true, 150, false, 0},
    {Field::height_cm,
     {"height_cm", "--height", "height_cm", "heightCm", "height_cm"},
     "cm", true, true, 30, true, 300, false, 0},
    {Field::weight_kg,
     {"weight_kg", "--weight", "weight_kg", "weightKg", "weight_kg"},
     "kg", false, true, 1, true, 700, false, 0},
    {Field::impedance_ohm,
     {"impedance_ohm", "--impedance", "impedance", "impedance", "impedance_ohm"},
     "ohm", true, true, 1, true, 10000, false, 0},
    {Field::hydration_pct,
     {"hydration_pct", "--hydration", "hydration", "hydration", "hydration_pct"},
     "%", false, true, 0, false, 100, true, 73.2},
};
// clang-format on

#if !QUORIN_REPORT_NO_TEXT
bool field_of_column(text_view name, Field& field) {
    for (const FieldInfo& f : fields) {
        if (name == f.names[static_cast<size_t>(Naming::column)] ||
            name == f.names[static_cast<size_t>(Naming::json)]) {
            field = f.id;
            return true;
        }
    }
    return false;
}

#endif

}  // namespace quorin_report
