// The functions of the report core's module beyond report(), each in a
// file of its own, for the module's table (report_core.cpp).
#ifndef QUORIN_PYTHON_FUNCTIONS_HPP
#define QUORIN_PYTHON_FUNCTIONS_HPP

#include "numpy_api.hpp"

namespace quorin_python {

// read_history(source, sex, age, height_cm, birth_date, weight_unit,
//              delimiter, hydration_pct, stop_at_refusal)
//   source: bytes-like, or a file object whose read(n) gives bytes or str;
//   the profile and the options as str or None (hydration_pct as any
//   value). A Table's dict with "line", "date" (int64 nanoseconds, or
//   None without a date column), "warnings" and "dialect"; or {"problem":
//   message} for a file refused as a whole or reading that failed.
PyObject* read_history(PyObject* self, PyObject* args);

// frame_columns(names) -> (positions, pounds, labels, problem): each
//   input's position among the names (None where none is for it), whether
//   the weight is in pounds, each input's name for messages; or a problem
//   (two columns for one input, a missing one) and the rest None.
PyObject* frame_columns(PyObject* self, PyObject* names);

// report_block(arrays, labels, pounds, missing, stop_at_refusal)
//   arrays: each input's float64 or object array (None: no column);
//   missing: objects that are an empty cell (pandas.NA). A Table's dict.
PyObject* report_block(PyObject* self, PyObject* args);

}  // namespace quorin_python

#endif
