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

#include <cstddef>
#include <cstdint>

#include "functions.hpp"
#include "quorin_report.h"
#include "values.hpp"

namespace {

PyObject* figure_keys[QUORIN_FIGURE_COUNT];
PyObject* field_keys[QUORIN_FIELD_COUNT];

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

// A static text of the core's (a key, a word) as an interned str, made
// once per text and found again by its address: a table of a few dozen
// texts, open addressing.
PyObject* core_text(const char* text) {
    constexpr std::size_t slots = 256;  // several times the core's texts
    static const char* addresses[slots];
    static PyObject* words[slots];
    std::size_t at = (reinterpret_cast<std::uintptr_t>(text) >> 3) % slots;
    while (addresses[at] != nullptr && addresses[at] != text) {
        at = (at + 1) % slots;
    }
    if (addresses[at] == nullptr) {
        PyObject* word = PyUnicode_InternFromString(text);
        if (word == nullptr) {
            return nullptr;
        }
        addresses[at] = text;
        words[at] = word;
    }
    return words[at];
}

PyObject* member_value(const quorin_member& member) {
    switch (member.kind) {
        case QUORIN_MEMBER_TEXT: {
            PyObject* text = core_text(member.text);
            Py_XINCREF(text);
            return text;
        }
        case QUORIN_MEMBER_WHOLE:
            return PyLong_FromLong(static_cast<long>(member.number));
        case QUORIN_MEMBER_NUMBER:
            return PyFloat_FromDouble(member.number);
        default:
            Py_RETURN_NONE;
    }
}

// The report object as a dict, member for member as the core lays it out.
PyObject* report_dict(const quorin_result& r) {
    quorin_member members[QUORIN_MEMBER_MAX];
    const int count = quorin_report_members(&r, members);
    PyObject* out = PyDict_New();
    PyObject* input = PyDict_New();
    PyObject* notes = PyDict_New();
    PyObject* const into[] = {input, out, notes};  // by part
    bool ok = out != nullptr && input != nullptr && notes != nullptr &&
              PyDict_SetItem(out, core_text(quorin_part_key(QUORIN_PART_INPUT)), input) == 0;
    for (int i = 0; ok && i < count; ++i) {
        PyObject* key = core_text(members[i].key);
        PyObject* value = member_value(members[i]);
        ok = key != nullptr && value != nullptr &&
             PyDict_SetItem(into[members[i].part], key, value) == 0;
        Py_XDECREF(value);
    }
    ok = ok && PyDict_SetItem(out, core_text(quorin_part_key(QUORIN_PART_NOTE)), notes) == 0;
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
