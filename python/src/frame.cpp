// report_frame()'s part in C++: the frame's columns found by name as
// quorin batch finds a header's, and the rows reported a block at a time,
// each block's cells read with the GIL and the block run without it.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "columns.hpp"  // the history reader
#include "functions.hpp"
#include "numbers.hpp"  // the report core
#include "table.hpp"
#include "values.hpp"

namespace quorin_python {

namespace {

using quorin_report::Field;
using quorin_report::field_count;
using quorin_report::Value;

// Rows a block: the cells of a block are read with the GIL, then the
// block runs without it.
constexpr npy_intp block_rows = 1 << 14;

// The input a column name is for, as a history's header names it: the
// name folded (case, surrounding blanks), then batch's column name or the
// JSON key, or a weight in a unit ("weight" in kilograms, "weight_lb" or
// "weight_lbs" in pounds).
bool input_of(std::string_view name, Field& field, bool& pounds) {
    // The key is folded once, so " Weight_LB " and "weight_lb" take the same path. field and
    // pounds may be written even when the answer is false, so a caller may use them only after
    // true.
    const std::string key = quorin_history::normalized(name);
    pounds = false;
    if (quorin_report::field_of_column(key, field)) {
        return true;
    }
    // All three weight spellings share the weight_kg field and differ only in pounds. A frame with
    // both "weight" and "weight_lb" therefore names one input twice, which frame_columns() reports
    // as a problem.
    field = Field::weight_kg;
    pounds = key == "weight_lb" || key == "weight_lbs";
    return pounds || key == "weight";
}

// A column's name in messages: without surrounding blanks, quoted where
// it holds a control or invisible character.
std::string display_name(std::string_view name) {
    const std::string_view bare = quorin_history::without_blanks(name);
    return quorin_report::has_hidden_characters(bare) ? quorin_report::quoted(bare)
                                                      : std::string(bare);
}

// One input's column of a block call: absent, float64, or objects.
struct Column {
    // The kind decides how report_block() reads a row: numbers straight from the array's memory
    // during the run, objects from cells filled beforehand, because reading a Python object needs
    // the GIL.
    enum class Kind { absent, numbers, objects } kind = Kind::absent;
    // Borrowed from the array, which the caller's tuple keeps alive for the whole call.
    const char* data = nullptr;
    // In bytes, not elements, so row i lies at data + i * stride, also for a view that skips items
    // or runs backwards.
    npy_intp stride = 0;
    std::vector<Value> cells;  // an object column's block, read
};

}  // namespace

// Works in two passes: the names are mapped to inputs, then the inputs left without a column are
// checked for a default. A bad set of columns comes back as the fourth item of a normal result; a
// null return means a Python error is set.
PyObject* frame_columns(PyObject*, PyObject* names) {
    PyObject* sequence = PySequence_Fast(names, "frame_columns: a sequence of column names");
    if (sequence == nullptr) {
        return nullptr;
    }
    const Py_ssize_t count = PySequence_Fast_GET_SIZE(sequence);
    // Indexed by the Field's number; -1 marks an input no column has claimed.
    Py_ssize_t of[field_count];
    std::string seen[field_count];
    for (Py_ssize_t& at : of) {
        at = -1;
    }
    bool pounds = false;
    std::string problem;
    for (Py_ssize_t i = 0; i < count && problem.empty(); ++i) {
        PyObject* name = PySequence_Fast_GET_ITEM(sequence, i);
        if (!PyUnicode_Check(name)) {
            continue;  // (a column labelled by a number is no input)
        }
        Py_ssize_t length = 0;
        const char* text = PyUnicode_AsUTF8AndSize(name, &length);
        // A str with a lone surrogate has no UTF-8 form. The Python error is already set, and the
        // sequence must be released before leaving.
        if (text == nullptr) {
            Py_DECREF(sequence);
            return nullptr;
        }
        const std::string_view written(text, static_cast<std::size_t>(length));
        Field field{};
        bool in_pounds = false;
        if (!input_of(written, field, in_pounds)) {
            continue;
        }
        const auto f = static_cast<std::size_t>(field);
        // For names "age", "sex", "Age", the third finds of[f] at 0 and ends the search, so the
        // message quotes both spellings as written.
        if (of[f] >= 0) {
            problem = "columns " + quorin_report::quoted(seen[f]) + " and " +
                      quorin_report::quoted(written) + " are the same input";
            break;
        }
        of[f] = i;
        // A copy, because written points into the str's own buffer and the sequence is released
        // before the labels are made.
        seen[f] = std::string(written);
        pounds = pounds || in_pounds;
    }
    Py_DECREF(sequence);
    // Skipped when a clash was found, so the first problem is the one reported. Otherwise the
    // first missing input in Field order is named.
    for (std::size_t f = 0; f < field_count && problem.empty(); ++f) {
        const Field field = static_cast<Field>(f);
        if (of[f] < 0 && !quorin_report::info(field).has_default) {
            problem = "missing column '" +
                      std::string(quorin_report::name_of(field, quorin_report::Naming::column)) +
                      "'";
        }
    }
    if (!problem.empty()) {
        return Py_BuildValue("(OOOs)", Py_None, Py_False, Py_None, problem.c_str());
    }
    PyObject* at = PyTuple_New(field_count);
    PyObject* labels = PyTuple_New(field_count);
    for (std::size_t f = 0; at != nullptr && labels != nullptr && f < field_count; ++f) {
        PyObject* index = of[f] < 0 ? (Py_INCREF(Py_None), Py_None) : PyLong_FromSsize_t(of[f]);
        const std::string label = of[f] < 0 ? std::string() : display_name(seen[f]);
        PyObject* text =
            PyUnicode_FromStringAndSize(label.data(), static_cast<Py_ssize_t>(label.size()));
        // Either object may have failed, so both are released. Clearing at also marks the failure
        // for the check after the loop, which then frees labels.
        if (index == nullptr || text == nullptr) {
            Py_XDECREF(index);
            Py_XDECREF(text);
            Py_CLEAR(at);
            break;
        }
        // The tuple takes over the reference, so index and text are not released here.
        PyTuple_SET_ITEM(at, static_cast<Py_ssize_t>(f), index);
        PyTuple_SET_ITEM(labels, static_cast<Py_ssize_t>(f), text);
    }
    if (at == nullptr || labels == nullptr) {
        Py_XDECREF(at);
        Py_XDECREF(labels);
        return nullptr;
    }
    // N hands over the references to both tuples, while O adds one to the shared constants.
    return Py_BuildValue("(NONO)", at, pounds ? Py_True : Py_False, labels, Py_None);
}

PyObject* report_block(PyObject*, PyObject* args) {
    PyObject* arrays = nullptr;
    PyObject* labels = nullptr;
    int pounds = 0;
    PyObject* missing = nullptr;
    int stop_at_refusal = 0;
    if (!PyArg_ParseTuple(args, "O!O!pO!p:report_block", &PyTuple_Type, &arrays, &PyTuple_Type,
                          &labels, &pounds, &PyTuple_Type, &missing, &stop_at_refusal)) {
        return nullptr;
    }
    // The item macros below do no bounds check, so both tuples must have exactly one entry per
    // input first.
    if (PyTuple_GET_SIZE(arrays) != field_count || PyTuple_GET_SIZE(labels) != field_count) {
        PyErr_SetString(PyExc_ValueError, "report_block: one array and one label an input");
        return nullptr;
    }
    quorin_report::Request rule;
    rule.naming = quorin_report::Naming::column;
    rule.impedance_optional = true;  // an empty impedance cell: a weighing
    rule.nan_absent = true;          // a NaN: an empty cell
    rule.weight_in_pounds = pounds != 0;
    std::string label_texts[field_count];
    Column columns[field_count];
    // Stays -1 until the first array sets the length that later ones must match. If every entry is
    // None it becomes 0, and the result is a table without rows.
    npy_intp rows = -1;
    for (std::size_t f = 0; f < field_count; ++f) {
        PyObject* label = PyTuple_GET_ITEM(labels, static_cast<Py_ssize_t>(f));
        if (PyUnicode_Check(label)) {
            const char* text = PyUnicode_AsUTF8(label);
            if (text == nullptr) {
                return nullptr;
            }
            label_texts[f] = text;
        }
        rule.labels[f] = label_texts[f];
        PyObject* object = PyTuple_GET_ITEM(arrays, static_cast<Py_ssize_t>(f));
        if (object == Py_None) {
            continue;
        }
        auto* array = reinterpret_cast<PyArrayObject*>(object);
        // The array macros read fields of the object, so the type check has to come first; the
        // condition below relies on the same short circuit before asking for dimensions.
        const bool numbers = PyArray_Check(object) && PyArray_TYPE(array) == NPY_FLOAT64;
        const bool objects = PyArray_Check(object) && PyArray_TYPE(array) == NPY_OBJECT;
        if ((!numbers && !objects) || PyArray_NDIM(array) != 1 ||
            (rows >= 0 && PyArray_DIM(array, 0) != rows)) {
            PyErr_SetString(PyExc_TypeError,
                            "report_block: each column a float64 or object array of one length");
            return nullptr;
        }
        rows = PyArray_DIM(array, 0);
        Column& column = columns[f];
        column.kind = numbers ? Column::Kind::numbers : Column::Kind::objects;
        column.data = static_cast<const char*>(PyArray_DATA(array));
        column.stride = PyArray_STRIDE(array, 0);
    }
    rows = rows < 0 ? 0 : rows;
    std::vector<PyObject*> absent;  // pandas.NA and the like, held by the tuple
    for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(missing); ++i) {
        absent.push_back(PyTuple_GET_ITEM(missing, i));
    }

    Table table(false);
    bool out_of_memory = false;
    try {
        table.reserve(static_cast<std::size_t>(rows));
        for (Column& column : columns) {
            if (column.kind == Column::Kind::objects) {
                // One block's room, reused by every block: 100 rows need 100 cells, 40000 rows
                // need 16384.
                column.cells.resize(static_cast<std::size_t>(std::min(rows, block_rows)));
            }
        }
    } catch (const std::bad_alloc&) {
        return PyErr_NoMemory();
    }
    KeptTexts kept;  // the block's cells: alive while the block runs
    bool stopped = false;
    // With 40000 rows the blocks are 0 to 16384, 16384 to 32768 and 32768 to 40000, the last one
    // cut short by min.
    for (npy_intp start = 0; start < rows && !stopped && !out_of_memory; start += block_rows) {
        const npy_intp end = std::min(rows, start + block_rows);
        for (Column& column : columns) {
            if (column.kind != Column::Kind::objects) {
                continue;
            }
            for (npy_intp i = start; i < end; ++i) {
                PyObject* cell = nullptr;
                // Copied bytewise, as a strided array need not be aligned for a pointer.
                std::memcpy(&cell, column.data + i * column.stride, sizeof cell);
                Value& value = column.cells[static_cast<std::size_t>(i - start)];
                // The array's reference is only borrowed, and other Python code may replace the
                // item once the GIL is released. The block needs a reference of its own, passed to
                // kept.
                Py_INCREF(cell);
                kept.keep(cell);
                const Read read = read_cell(cell, value, kept, absent.data(), absent.size());
                if (read == Read::failed) {
                    return nullptr;
                }
                // Slots are reused, so without this an empty cell in row 16384 would keep what row
                // 0 left in slot 0.
                if (read == Read::absent) {
                    value = Value{};
                }
            }
        }
        // Done between blocks while the GIL is held, so an interrupt waits for one block at most;
        // the rows reported so far are then dropped.
        if (PyErr_CheckSignals() != 0) {
            return nullptr;
        }
        {
            // Nothing in this scope may call Python. It closes before kept is cleared, since
            // releasing references needs the GIL.
            const WithoutGil gil;
            try {
                for (npy_intp i = start; i < end && !stopped; ++i) {
                    for (std::size_t f = 0; f < field_count; ++f) {
                        const Column& column = columns[f];
                        // rule is reused for every row. Each column present overwrites its value,
                        // and an absent one leaves the initial empty value in place.
                        Value& value = rule.values[f];
                        if (column.kind == Column::Kind::numbers) {
                            double x = 0.0;
                            std::memcpy(&x, column.data + i * column.stride, sizeof x);
                            value = Value::of_number(x);
                        } else if (column.kind == Column::Kind::objects) {
                            value = column.cells[static_cast<std::size_t>(i - start)];
                        }
                    }
                    const quorin_report::Outcome outcome = quorin_report::run(rule);
                    if (outcome.accepted) {
                        table.add(outcome.measurement, outcome.report);
                        continue;
                    }
                    std::string why;
                    for (const quorin_report::Refusal& refusal : outcome.refusals) {
                        why += why.empty() ? "" : "; ";
                        why += refusal.message;
                    }
                    table.add_refused(std::move(why));
                    // Set after the refused row was added, so the table ends with that row and its
                    // reasons.
                    stopped = stop_at_refusal != 0;
                }
            } catch (const std::bad_alloc&) {
                // Only noted here, because setting a Python error needs the GIL; it is raised
                // after the loop.
                out_of_memory = true;
            }
        }
        kept.clear();
    }
    if (out_of_memory) {
        return PyErr_NoMemory();
    }
    return table.to_python();
}

}  // namespace quorin_python
