// The C face's result (quorin_report.h) from the core's own types, for a
// C++ host that holds a measurement and its report (a history's row) and
// hands them on through the C face; and what the two halves of the C face
// share (quorin_report.cpp, which runs a report, and quorin_report_text.cpp,
// which writes one): the checks of an index and a result turned back into
// the core's types.
#ifndef QUORIN_REPORT_C_FACE_HPP
#define QUORIN_REPORT_C_FACE_HPP

#include <stddef.h>

#include "quorin_report.h"
#include "report.hpp"

namespace quorin_report {

// The inputs as read, the figures and marks of 'report' (none when null),
// no refusals; a weighing without an impedance when accepted and m has
// none.
quorin_result result_of(const Measurement& m, const Report* report, bool accepted);

}  // namespace quorin_report

namespace quorin_report::c_face {

// The static NUL-terminated text of a table entry (every one is a literal).
inline const char* c_text(text_view text) { return text.data(); }

// Whether an enum of the C face has the core's value.
template <typename E>
constexpr bool same_id(int c, E e) {
    return c == static_cast<int>(e);
}

inline bool valid_figure(int i) { return i >= 0 && static_cast<size_t>(i) < figure_count; }

inline bool valid_field(int f) { return f >= 0 && static_cast<size_t>(f) < field_count; }

inline Measurement measurement_of(const quorin_result& r) {
    Measurement m;
    m.sex_code = r.sex_code;
    m.age = r.age;
    m.height_cm = r.height_cm;
    m.weight_kg = r.weight_kg;
    m.impedance_ohm = r.impedance_ohm;
    m.hydration_pct = r.hydration_pct;
    m.has_impedance = r.without_impedance == 0;
    return m;
}

inline Report report_of(const quorin_result& r) {
    Report report;
    for (size_t i = 0; i < figure_count; ++i) {
        report.values[i] = r.figures[i];
        report.marks[i] = static_cast<Mark>(r.marks[i]);
    }
    return report;
}

}  // namespace quorin_report::c_face

#endif
