// algorithm_quorin._report_core: the report core (report/core) for Python,
// through its C face. Marshalling only: every rule is the core's.
//
//   report(sex, age, height_cm, weight_kg, impedance_ohm, hydration_pct=None)
//       the dict quorin report --json prints, or ValueError (message: every
//       refusal; .refusals: [(field, reason, message)])
//   row(naming, sex, age, height_cm, weight_kg, impedance_ohm, hydration_pct)
//       (figures tuple, marks tuple) or the list of (field, reason, message):
//       one row of a frame, named in messages as the naming says
//
// A value is None (absent), an int or a float (a number: a whole float
// for a whole-number input is that number), or anything else as its str()
// (text, read by the command line's rules).
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cmath>

#include "quorin_report.h"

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

// The texts of one call, kept alive until the core has read them.
struct Texts {
    PyObject* held[QUORIN_FIELD_COUNT] = {};
    ~Texts() {
        for (PyObject* o : held) {
            Py_XDECREF(o);
        }
    }
};

bool set_value(quorin_request& request, Texts& texts, int field, PyObject* value) {
    if (value == nullptr || value == Py_None) {
        return true;
    }
    if (PyFloat_Check(value)) {
        quorin_set_number(&request, field, PyFloat_AS_DOUBLE(value));
        return true;
    }
    if (PyLong_Check(value) && !PyBool_Check(value)) {
        int overflow = 0;
        const long long n = PyLong_AsLongLongAndOverflow(value, &overflow);
        if (overflow == 0 && n >= -(1LL << 53) && n <= (1LL << 53)) {
            quorin_set_number(&request, field, static_cast<double>(n));
            return true;
        }
        PyErr_Clear();  // too large for a double exactly: read as its text
    } else if (!PyUnicode_Check(value) && PyIndex_Check(value) && !PyBool_Check(value)) {
        // numpy's integer scalars
        PyObject* n = PyNumber_Index(value);
        if (n == nullptr) {
            return false;
        }
        const bool done = set_value(request, texts, field, n);
        Py_DECREF(n);
        return done;
    } else if (!PyUnicode_Check(value) && !PyBool_Check(value) && PyFloat_Check(value) == 0 &&
               Py_TYPE(value)->tp_as_number != nullptr &&
               Py_TYPE(value)->tp_as_number->nb_float != nullptr &&
               PyObject_HasAttrString(value, "dtype")) {
        // numpy's float scalars
        const double x = PyFloat_AsDouble(value);
        if (x == -1.0 && PyErr_Occurred()) {
            return false;
        }
        quorin_set_number(&request, field, x);
        return true;
    }
    PyObject* text = PyObject_Str(value);
    if (text == nullptr) {
        return false;
    }
    texts.held[field] = text;
    Py_ssize_t length = 0;
    const char* bytes = PyUnicode_AsUTF8AndSize(text, &length);
    if (bytes == nullptr) {
        return false;
    }
    quorin_set_text(&request, field, bytes, static_cast<size_t>(length));
    return true;
}

// Runs the core on the six values; false with a Python error set when a
// value cannot be turned into a number or a text.
bool run(PyObject* const* values, int naming, quorin_result& result) {
    quorin_request request;
    quorin_request_init(&request);
    request.naming = naming;
    Texts texts;
    for (int f = 0; f < QUORIN_FIELD_COUNT; ++f) {
        if (!set_value(request, texts, f, values[f])) {
            return false;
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

PyObject* row(PyObject*, PyObject* args) {
    int naming = 0;
    PyObject* values[QUORIN_FIELD_COUNT] = {};
    if (!PyArg_ParseTuple(args, "iOOOOOO:row", &naming, &values[0], &values[1], &values[2],
                          &values[3], &values[4], &values[5])) {
        return nullptr;
    }
    quorin_result result;
    if (!run(values, naming, result)) {
        return nullptr;
    }
    if (!result.accepted) {
        return refusal_list(result);
    }
    PyObject* figures = PyTuple_New(QUORIN_FIGURE_COUNT);
    PyObject* marks = PyTuple_New(QUORIN_FIGURE_COUNT);
    if (figures == nullptr || marks == nullptr) {
        Py_XDECREF(figures);
        Py_XDECREF(marks);
        return nullptr;
    }
    for (int i = 0; i < QUORIN_FIGURE_COUNT; ++i) {
        PyTuple_SET_ITEM(figures, i, PyFloat_FromDouble(result.figures[i]));
        PyObject* mark =
            result.marks[i] == QUORIN_MARK_NONE ? Py_None : mark_names[result.marks[i]];
        Py_INCREF(mark);
        PyTuple_SET_ITEM(marks, i, mark);
    }
    return Py_BuildValue("(NN)", figures, marks);
}

PyMethodDef methods[] = {
    {"report", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(report)),
     METH_VARARGS | METH_KEYWORDS, "One measurement's report, as quorin report --json."},
    {"row", row, METH_VARARGS, "One row of a frame: (figures, marks) or its refusals."},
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
    PyModule_AddIntConstant(m, "NAMING_PYTHON", QUORIN_NAMING_PYTHON);
    PyModule_AddIntConstant(m, "NAMING_COLUMN", QUORIN_NAMING_COLUMN);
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
