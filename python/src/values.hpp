// Python values as the report core's inputs, passed on as they were given
// for the core to decide: an int or a float is a number (an int a double
// cannot hold exactly is read as its text), numpy's scalars the same, a
// bool is a boolean (which the core refuses), a str is text (a lone
// surrogate passed on as its bytes, for the core to refuse), and anything
// else is its str().
#ifndef QUORIN_PYTHON_VALUES_HPP
#define QUORIN_PYTHON_VALUES_HPP

#include <vector>

#include "numpy_api.hpp"
#include "report.hpp"  // the report core

namespace quorin_python {

// Objects a Value's text points into (str() results, encoded texts),
// alive until the core has read them.
class KeptTexts {
public:
    KeptTexts() = default;
    KeptTexts(const KeptTexts&) = delete;
    KeptTexts& operator=(const KeptTexts&) = delete;
    ~KeptTexts() { clear(); }
    void keep(PyObject* text) { held_.push_back(text); }
    // With the GIL.
    void clear() {
        for (PyObject* text : held_) {
            Py_DECREF(text);
        }
        held_.clear();
    }

private:
    std::vector<PyObject*> held_;
};

enum class Read { value, absent, failed };

// A keyword's value (None is absent). A text points into the str's own
// UTF-8 or into an object kept in 'kept'. failed: a Python error is set.
Read read_value(PyObject* object, quorin_report::Value& value, KeptTexts& kept);

// A cell of a frame: the same, and absent for None and for each of
// 'missing' (pandas.NA, pandas.NaT). A NaN is a number, for a request that
// says NaN is a missing value.
Read read_cell(PyObject* object, quorin_report::Value& value, KeptTexts& kept,
               PyObject* const* missing, std::size_t missing_count);

}  // namespace quorin_python

#endif
