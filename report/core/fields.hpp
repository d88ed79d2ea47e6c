// The inputs of a report and how each host names them: one row per input,
// one id, and each host's word for it (the quorin option, the CSV column,
// the JSON key, the JavaScript key, the Python keyword), with the range of
// values a person can have.
#ifndef QUORIN_REPORT_FIELDS_HPP
#define QUORIN_REPORT_FIELDS_HPP

#include <stddef.h>
#include <stdint.h>

#include "text_view.hpp"

namespace quorin_report {

// The ids are those of the C face (quorin_report.h): keep them in step.
enum class Field : uint8_t { sex, age, height_cm, weight_kg, impedance_ohm, hydration_pct };
inline constexpr size_t field_count = 6;

// Which host's names a message uses.
enum class Naming : uint8_t { json, option, column, js, python };
inline constexpr size_t naming_count = 5;

struct FieldInfo {
    Field id;
    text_view names[naming_count];  // in Naming order
    text_view unit;                 // "years", "cm", ... ("" for the sex)
    bool integer;                   // whole numbers (an int of the C library)
    bool ranged;                    // false for the sex, which is a word
    double low;
    bool low_included;  // low itself accepted, or only values above it
    double high;        // always included
    bool has_default;   // may be left out
    double default_value;
};

extern const FieldInfo fields[field_count];

inline const FieldInfo& info(Field f) { return fields[static_cast<size_t>(f)]; }

inline text_view name_of(Field f, Naming naming) {
    return info(f).names[static_cast<size_t>(naming)];
}

// The field a CSV or frame column is for: its column name or its JSON key
// ("hydration" or "hydration_pct"), compared as given (callers fold case
// and blanks first). False for any other column.
#if !QUORIN_REPORT_NO_TEXT
bool field_of_column(text_view name, Field& field);
#endif

}  // namespace quorin_report

#endif
