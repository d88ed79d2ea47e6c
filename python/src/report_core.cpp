// algorithm_quorin._report_core: the report core (report/core) and the
// history reader (report/history) for Python. Marshalling only: every rule
// is theirs.
//
//   report(sex, age, height_cm, weight_kg, impedance_ohm, hydration_pct=None)
//       the dict quorin report --json prints, or ValueError (message: every
//       refusal; .refusals: [(field, reason, message)])
//   read_history(...), frame_columns(names), report_block(...)
//       many rows at once (functions.hpp): read_history() and
//       report_frame()'s
//
// A value is passed on as values.hpp says: None absent, an int or a float
// a number (a whole float for a whole-number input is that number), a bool
// a boolean, a str text read by the command line's rules, anything else
// its str().
#define QUORIN_IMPORTS_NUMPY
#include "numpy_api.hpp"

#include <cmath>

#include "functions.hpp"
#include "quorin_report.h"
#include "values.hpp"

namespace {

PyObject* figure_keys[QUORIN_FIGURE_COUNT];
PyObject* field_keys[QUORIN_FIELD_COUNT];
PyObject* mark_names[4];
PyObject* key_input;
PyObject* key_notes;
PyObject* key_sex;
PyObject* key_sex_code;
PyObject* word_male;
PyObject* word_female;

// Runs the core on the six values; false with a Python error set when a
// value cannot be turned into a number or a text.
bool run(PyObject* const* values, int naming, quorin_result& result) {
    quorin_request request;
    quorin_request_init(&request);
    request.naming = naming;
    quorin_python::KeptTexts texts;  // alive until the core has read them
    for (int f = 0; f < QUORIN_FIELD_COUNT; ++f) {
        quorin_report::Value value;
        switch (quorin_python::read_value(values[f], value, texts)) {
            case quorin_python::Read::failed:
                return false;
            case quorin_python::Read::absent:
                break;
            case quorin_python::Read::value:
                if (value.kind == quorin_report::Value::Kind::number) {
                    quorin_set_number(&request, f, value.number);
                } else if (value.kind == quorin_report::Value::Kind::boolean) {
                    quorin_set_boolean(&request, f, value.number != 0.0 ? 1 : 0);
                } else {
                    quorin_set_text(&request, f, value.text.data(), value.text.size());
                }
                break;
        }
    }
    quorin_report_run(&request, &result);
    return true;
}

PyObject* refusal_list(const quorin_result& result) {
    PyObject* list = PyList_New(result.refusal_count);
    if (list == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < result.refusal_count; ++i) {
        const quorin_refusal& r = result.refusals[i];
        PyObject* field = r.figure >= 0 ? figure_keys[r.figure] : field_keys[r.field];
        PyObject* item = Py_BuildValue("(Oss)", field, quorin_reason_name(r.reason), r.message);
        if (item == nullptr) {
            Py_DECREF(list);
            return nullptr;
        }
        PyList_SET_ITEM(list, i, item);
    }
    return list;
}

PyObject* figure_value(const quorin_result& result, int i) {
    const double x = result.figures[i];
    if (quorin_figure_is_int(i) == 1) {
        return PyLong_FromLong(static_cast<long>(x));
    }
    if (!std::isfinite(x)) {
        Py_RETURN_NONE;  // as JSON gives it
    }
    return PyFloat_FromDouble(x);
}

bool put(PyObject* dict, PyObject* key, PyObject* value) {
    if (value == nullptr) {
        return false;
    }
    const int failed = PyDict_SetItem(dict, key, value);
    Py_DECREF(value);
    return failed == 0;
}

PyObject* report_dict(const quorin_result& r) {
    PyObject* out = PyDict_New();
    PyObject* input = PyDict_New();
    PyObject* notes = PyDict_New();
    bool ok = out != nullptr && input != nullptr && notes != nullptr;
    if (ok) {
        Py_INCREF(r.sex_code == 1 ? word_male : word_female);
        ok = put(input, key_sex, r.sex_code == 1 ? word_male : word_female) &&
             put(input, key_sex_code, PyLong_FromLong(r.sex_code)) &&
             put(input, field_keys[QUORIN_AGE], PyLong_FromLong(r.age)) &&
             put(input, field_keys[QUORIN_HEIGHT_CM], PyLong_FromLong(r.height_cm)) &&
             put(input, field_keys[QUORIN_WEIGHT_KG], PyFloat_FromDouble(r.weight_kg)) &&
             put(input, field_keys[QUORIN_IMPEDANCE_OHM], PyLong_FromLong(r.impedance_ohm)) &&
             put(input, field_keys[QUORIN_HYDRATION_PCT], PyFloat_FromDouble(r.hydration_pct));
    }
    if (ok) {
        ok = PyDict_SetItem(out, key_input, input) == 0;
    }
    for (int i = 0; ok && i < QUORIN_FIGURE_COUNT; ++i) {
        ok = put(out, figure_keys[i], figure_value(r, i));
        if (ok && r.marks[i] != QUORIN_MARK_NONE) {
            ok = PyDict_SetItem(notes, figure_keys[i], mark_names[r.marks[i]]) == 0;
        }
    }
    if (ok) {
        ok = PyDict_SetItem(out, key_notes, notes) == 0;
    }
    Py_XDECREF(input);
    Py_XDECREF(notes);
    if (!ok) {
        Py_XDECREF(out);
        return nullptr;
    }
    return out;
}

PyObject* raise_refusals(const quorin_result& r) {
    PyObject* refusals = refusal_list(r);
    if (refusals == nullptr) {
        return nullptr;
    }
    PyObject* message = PyUnicode_FromString("");
    for (int i = 0; message != nullptr && i < r.refusal_count; ++i) {
        PyObject* joined =
            PyUnicode_FromFormat("%U%s%s", message, i == 0 ? "" : "; ", r.refusals[i].message);
        Py_DECREF(message);
        message = joined;
    }
    PyObject* error = message == nullptr
                          ? nullptr
                          : PyObject_CallFunctionObjArgs(PyExc_ValueError, message, nullptr);
    if (error != nullptr && PyObject_SetAttrString(error, "refusals", refusals) == 0) {
        PyErr_SetObject(PyExc_ValueError, error);
    }
    Py_XDECREF(error);
    Py_XDECREF(message);
    Py_DECREF(refusals);
    return nullptr;
}

PyObject* report(PyObject*, PyObject* args, PyObject* kwargs) {
    static const char* names[] = {"sex",           "age",           "height_cm", "weight_kg",
                                  "impedance_ohm", "hydration_pct", nullptr};
    PyObject* values[QUORIN_FIELD_COUNT] = {};
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "OOOOO|O:report", const_cast<char**>(names),
                                     &values[0], &values[1], &values[2], &values[3], &values[4],
                                     &values[5])) {
        return nullptr;
    }
    quorin_result result;
    if (!run(values, QUORIN_NAMING_PYTHON, result)) {
        return nullptr;
    }
    return result.accepted ? report_dict(result) : raise_refusals(result);
}

PyMethodDef methods[] = {
    {"report", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(report)),
     METH_VARARGS | METH_KEYWORDS, "One measurement's report, as quorin report --json."},
    {"read_history", quorin_python::read_history, METH_VARARGS,
     "A history file's rows, by the history reader."},
    {"frame_columns", quorin_python::frame_columns, METH_O,
     "The inputs' columns among a frame's column names."},
    {"report_block", quorin_python::report_block, METH_VARARGS,
     "The reports of a frame's rows, a block at a time."},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef module = {
    PyModuleDef_HEAD_INIT,
    "_report_core",
    "The report core of algorithm-quorin.",
    -1,
    methods,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

PyObject* interned(const char* text) { return PyUnicode_InternFromString(text); }

}  // namespace

PyMODINIT_FUNC PyInit__report_core() {
    import_array();
    for (int i = 0; i < QUORIN_FIGURE_COUNT; ++i) {
        figure_keys[i] = interned(quorin_figure_key(i));
    }
    for (int f = 0; f < QUORIN_FIELD_COUNT; ++f) {
        field_keys[f] = interned(quorin_field_name(f, QUORIN_NAMING_JSON));
    }
    mark_names[0] = Py_None;
    for (int m = 1; m < 4; ++m) {
        mark_names[m] = interned(quorin_mark_name(m));
    }
    key_input = interned("input");
    key_notes = interned("notes");
    key_sex = interned("sex");
    key_sex_code = interned("sex_code");
    word_male = interned("male");
    word_female = interned("female");
    PyObject* m = PyModule_Create(&module);
    if (m == nullptr) {
        return nullptr;
    }
    PyObject* keys = PyTuple_New(QUORIN_FIGURE_COUNT);
    for (int i = 0; keys != nullptr && i < QUORIN_FIGURE_COUNT; ++i) {
        Py_INCREF(figure_keys[i]);
        PyTuple_SET_ITEM(keys, i, figure_keys[i]);
    }
    PyModule_AddObject(m, "FIGURE_KEYS", keys);
    PyObject* ints = PyTuple_New(QUORIN_FIGURE_COUNT);
    for (int i = 0; ints != nullptr && i < QUORIN_FIGURE_COUNT; ++i) {
        PyTuple_SET_ITEM(ints, i, PyBool_FromLong(quorin_figure_is_int(i) == 1));
    }
    PyModule_AddObject(m, "FIGURE_IS_INT", ints);
    return m;
}
