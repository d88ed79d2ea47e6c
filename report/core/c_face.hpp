// The C face's result (quorin_report.h) from the core's own types, for a
// C++ host that holds a measurement and its report (a history's row) and
// hands them on through the C face.
#ifndef QUORIN_REPORT_C_FACE_HPP
#define QUORIN_REPORT_C_FACE_HPP

#include "quorin_report.h"
#include "report.hpp"

namespace quorin_report {

// The inputs as read, the figures and marks of 'report' (none when null),
// no refusals; a weighing without an impedance when accepted and m has
// none.
quorin_result result_of(const Measurement& m, const Report* report, bool accepted);

}  // namespace quorin_report

#endif
