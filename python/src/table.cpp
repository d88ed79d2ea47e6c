/*
 * Gathers one row per call into parallel columns, then turns the columns into a dict of numpy
 * arrays without copying the numeric data. Accepted and refused rows alike push one entry to each
 * per-row column, so an index means the same row throughout; the refusal positions and reasons
 * form a shorter pair of their own. Notes are kept as packed integers while rows are added, and
 * become Python strings only at the end. The final conversion needs the GIL and empties the
 * numeric columns, so it comes last and runs once.
 */
#include "table.hpp"

#include <limits>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "figures.hpp"  // the report core

namespace quorin_python {

namespace {

using quorin_report::figure_count;
using quorin_report::figures;
using quorin_report::Mark;

// The note of a weighing without an impedance, as batch writes it.
constexpr std::string_view not_measured = "impedance_ohm:not_measured";

// Figure i takes bits 1+2i and 2+2i, above the weighing flag in bit 0. A weighing whose figure 1
// has mark value 2 gives 1 | (2 << 3) = 17. A mark must fit in two bits, and 64 bits leave room
// for at most 31 figures.
std::uint64_t notes_pattern(const quorin_report::Report& report, bool weighing) {
    std::uint64_t pattern = weighing ? 1u : 0u;
    for (std::size_t i = 0; i < figure_count; ++i) {
        pattern |= static_cast<std::uint64_t>(report.marks[i]) << (1 + 2 * i);
    }
    return pattern;
}

// "impedance_ohm:not_measured;key:mark;key:mark", the notes column of
// quorin batch, from a pattern of notes_pattern().
std::string notes_text(std::uint64_t pattern) {
    std::string text;
    if ((pattern & 1u) != 0) {
        text = not_measured;
    }
    // For pattern 17, figure 0 reads (17 >> 1) & 3 = 0 and figure 1 reads (17 >> 3) & 3 = 2, the
    // inverse of the packing.
    for (std::size_t i = 0; i < figure_count; ++i) {
        const auto mark = static_cast<Mark>((pattern >> (1 + 2 * i)) & 3u);
        if (mark == Mark::none) {
            continue;
        }
        text += text.empty() ? "" : ";";
        text += figures[i].key;
        text += ':';
        text += quorin_report::mark_name(mark);
    }
    return text;
}

template <class T>
constexpr int numpy_type() {
    if constexpr (std::is_same_v<T, double>) {
        return NPY_FLOAT64;
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return NPY_INT64;
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        return NPY_INT32;
    } else {
        static_assert(std::is_same_v<T, std::int8_t>, "float64, int64, int32 or int8");
        return NPY_INT8;
    }
}

// Runs when the capsule dies, that is, once the array based on it is gone. The null name must
// match the one given to PyCapsule_New, or the lookup of the pointer fails.
template <class T>
void free_vector(PyObject* capsule) {
    delete static_cast<std::vector<T>*>(PyCapsule_GetPointer(capsule, nullptr));
}

// An object array of the notes of each row: one str per pattern, shared.
PyObject* notes_array(const std::vector<std::uint64_t>& patterns) {
    npy_intp length = static_cast<npy_intp>(patterns.size());
    PyObject* array = PyArray_SimpleNew(1, &length, NPY_OBJECT);  // filled with NULL
    if (array == nullptr) {
        return nullptr;
    }
    std::unordered_map<std::uint64_t, PyObject*> texts;
    bool ok = true;
    auto** items = static_cast<PyObject**>(PyArray_DATA(reinterpret_cast<PyArrayObject*>(array)));
    for (std::size_t i = 0; ok && i < patterns.size(); ++i) {
        // Rows with patterns 0, 17, 0 build two strings: the third row finds the first one's entry
        // and shares it.
        auto [at, fresh] = texts.try_emplace(patterns[i], nullptr);
        if (fresh) {
            const std::string text = notes_text(patterns[i]);
            at->second =
                PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size()));
            ok = at->second != nullptr;
        }
        if (ok) {
            // Each slot owns a reference of its own, apart from the one the map holds until the
            // loop is over.
            Py_INCREF(at->second);
            items[i] = at->second;
        }
    }
    // Drops the map's references on success and failure alike. The entry whose string could not be
    // made is still null, hence the X form.
    for (const auto& [pattern, text] : texts) {
        Py_XDECREF(text);
    }
    if (!ok) {
        Py_DECREF(array);
        return nullptr;
    }
    return array;
}

// Sets key to value in dict, taking the reference to value; false with
// a Python error set.
bool put(PyObject* dict, const char* key, PyObject* value) {
    // Lets a call that creates an object be passed straight in: its null ends here with its error
    // still set.
    if (value == nullptr) {
        return false;
    }
    const int failed = PyDict_SetItemString(dict, key, value);
    // The dict takes its own reference, so ours is dropped whether or not the insertion worked.
    Py_DECREF(value);
    return failed == 0;
}

}  // namespace

template <class T>
PyObject* owning_array(std::vector<T>&& values) {
    auto* owned = new std::vector<T>(std::move(values));
    // Until the capsule exists the vector has to be deleted by hand; afterwards, releasing the
    // capsule frees it.
    PyObject* capsule = PyCapsule_New(owned, nullptr, free_vector<T>);
    if (capsule == nullptr) {
        delete owned;
        return nullptr;
    }
    npy_intp length = static_cast<npy_intp>(owned->size());
    // An empty vector's data() may be null, so a zero-length array gets storage from numpy
    // instead.
    PyObject* array = owned->empty()
                          ? PyArray_SimpleNew(1, &length, numpy_type<T>())
                          : PyArray_SimpleNewFromData(1, &length, numpy_type<T>(), owned->data());
    if (array == nullptr) {
        Py_DECREF(capsule);
        return nullptr;
    }
    if (PyArray_SetBaseObject(reinterpret_cast<PyArrayObject*>(array), capsule) != 0) {
        Py_DECREF(capsule);
        Py_DECREF(array);
        return nullptr;
    }
    return array;
}

// The template's body is in this source file, so other files can link only against the element
// types instantiated here.
template PyObject* owning_array(std::vector<double>&&);
template PyObject* owning_array(std::vector<std::int64_t>&&);
template PyObject* owning_array(std::vector<std::int32_t>&&);
template PyObject* owning_array(std::vector<std::int8_t>&&);

void Table::reserve(std::size_t rows) {
    for (std::vector<double>& column : figures_) {
        column.reserve(rows);
    }
    kinds_.reserve(rows);
    notes_.reserve(rows);
    if (inputs_) {
        sex_.reserve(rows);
        age_.reserve(rows);
        height_.reserve(rows);
        impedance_.reserve(rows);
        weight_.reserve(rows);
        hydration_.reserve(rows);
    }
}

void Table::add(const quorin_report::Measurement& m, const quorin_report::Report& report) {
    for (std::size_t i = 0; i < figure_count; ++i) {
        figures_[i].push_back(report.values[i]);
    }
    const bool weighing = !m.has_impedance;
    kinds_.push_back(static_cast<std::int8_t>(weighing ? Kind::weighing : Kind::reported));
    notes_.push_back(notes_pattern(report, weighing));
    if (inputs_) {
        sex_.push_back(static_cast<std::int8_t>(m.sex_code));
        age_.push_back(m.age);
        height_.push_back(m.height_cm);
        impedance_.push_back(m.impedance_ohm);
        weight_.push_back(m.weight_kg);
        hydration_.push_back(m.hydration_pct);
    }
}

void Table::add_refused(std::string why) {
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    for (std::vector<double>& column : figures_) {
        column.push_back(none);
    }
    // Taken before kinds_ grows, so the size is this row's own index: after four rows, a refused
    // fifth records 4.
    refused_rows_.push_back(static_cast<std::int64_t>(kinds_.size()));
    refused_.push_back(std::move(why));
    kinds_.push_back(static_cast<std::int8_t>(Kind::refused));
    notes_.push_back(0);
    if (inputs_) {
        // Integer columns have no NaN, so they take 0, while the double columns take NaN.
        sex_.push_back(0);
        age_.push_back(0);
        height_.push_back(0);
        impedance_.push_back(0);
        weight_.push_back(none);
        hydration_.push_back(none);
    }
}

PyObject* Table::to_python() {
    PyObject* out = PyDict_New();
    PyObject* figures_tuple = PyTuple_New(static_cast<Py_ssize_t>(figure_count));
    bool ok = out != nullptr && figures_tuple != nullptr;
    for (std::size_t i = 0; ok && i < figure_count; ++i) {
        PyObject* column = owning_array(std::move(figures_[i]));
        ok = column != nullptr;
        if (ok) {
            // The tuple takes over the reference, so releasing the tuple also releases the columns
            // already placed in it.
            PyTuple_SET_ITEM(figures_tuple, static_cast<Py_ssize_t>(i), column);
        }
    }
    if (ok) {
        ok = PyDict_SetItemString(out, "figures", figures_tuple) == 0;
    }
    Py_XDECREF(figures_tuple);
    // The && chain stops at the first failure, so no further Python call runs with an error
    // pending.
    ok = ok && put(out, "kind", owning_array(std::move(kinds_))) &&
         put(out, "notes", notes_array(notes_)) &&
         put(out, "refused_rows", owning_array(std::move(refused_rows_)));
    PyObject* reasons = ok ? PyList_New(static_cast<Py_ssize_t>(refused_.size())) : nullptr;
    bool listed = reasons != nullptr;
    for (std::size_t i = 0; listed && i < refused_.size(); ++i) {
        // A reason quotes the cell as written, which need not be UTF-8.
        PyObject* why = PyUnicode_DecodeUTF8(
            refused_[i].data(), static_cast<Py_ssize_t>(refused_[i].size()), "replace");
        listed = why != nullptr;
        if (listed) {
            PyList_SET_ITEM(reasons, static_cast<Py_ssize_t>(i), why);
        }
    }
    // put() consumes the list even when it fails, so only the other branch has to release it.
    if (listed) {
        ok = put(out, "refused", reasons);
    } else {
        Py_XDECREF(reasons);
        ok = false;
    }
    if (ok && inputs_) {
        ok = put(out, "sex", owning_array(std::move(sex_))) &&
             put(out, "age", owning_array(std::move(age_))) &&
             put(out, "height_cm", owning_array(std::move(height_))) &&
             put(out, "weight_kg", owning_array(std::move(weight_))) &&
             put(out, "impedance_ohm", owning_array(std::move(impedance_))) &&
             put(out, "hydration_pct", owning_array(std::move(hydration_)));
    }
    if (!ok) {
        Py_XDECREF(out);
        return nullptr;
    }
    return out;
}

}  // namespace quorin_python
