// read_history(): a history file through the history reader
// (report/history), the one quorin batch reads with, row by row without
// the GIL, into the columns of a Table.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "functions.hpp"
#include "history.hpp"  // the history reader
#include "table.hpp"
#include "values.hpp"

namespace quorin_python {

namespace {

using quorin_history::HistoryReader;
using quorin_history::ReadOptions;

// pandas' NaT: no date, or one outside what nanoseconds since 1970 hold.
constexpr std::int64_t no_date = std::numeric_limits<std::int64_t>::min();

// Nanoseconds since 1970-01-01T00:00 of a row's date: a date with a zone
// as the UTC time it names, one without as its wall clock as written.
std::int64_t nanoseconds(const quorin_history::Date& date) {
    constexpr std::int64_t per_ms = 1000000;
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max() / per_ms;
    const std::int64_t ms = quorin_history::unix_milliseconds(date);
    return ms > most || ms < -most ? no_date : ms * per_ms;
}

// The bytes of a Python file object, binary (read() gives bytes) or text
// (str, given on as UTF-8), read a block at a time with the GIL taken for
// the call.
class FileSource {
public:
    FileSource(PyObject* file, WithoutGil& gil) : file_(file), gil_(gil) {}

    // As read(2): the count, 0 at the end, -1 with errno set when the
    // read raised (the Python error is then set, for failed()).
    long read(char* into, std::size_t room) {
        if (failed_) {
            errno = EIO;
            return -1;
        }
        if (at_ == pending_.size()) {
            bool filled = false;
            {
                const WithoutGil::Held held(gil_);
                filled = fill(room);
            }
            if (!filled) {
                failed_ = true;
                errno = EIO;
                return -1;
            }
        }
        const std::size_t n = std::min(room, pending_.size() - at_);
        std::memcpy(into, pending_.data() + at_, n);
        at_ += n;
        return static_cast<long>(n);
    }

    bool failed() const { return failed_; }

private:
    // With the GIL: the next block into pending_ (empty at the end).
    bool fill(std::size_t room) {
        pending_.clear();
        at_ = 0;
        if (PyErr_CheckSignals() != 0) {
            return false;
        }
        PyObject* chunk = PyObject_CallMethod(file_, "read", "n", static_cast<Py_ssize_t>(room));
        if (chunk == nullptr) {
            return false;
        }
        bool ok = true;
        if (PyUnicode_Check(chunk)) {
            Py_ssize_t length = 0;
            const char* text = PyUnicode_AsUTF8AndSize(chunk, &length);
            ok = text != nullptr;
            if (ok) {
                pending_.assign(text, static_cast<std::size_t>(length));
            }
        } else {
            Py_buffer view;
            ok = PyObject_GetBuffer(chunk, &view, PyBUF_SIMPLE) == 0;
            if (ok) {
                pending_.assign(static_cast<const char*>(view.buf),
                                static_cast<std::size_t>(view.len));
                PyBuffer_Release(&view);
            }
        }
        Py_DECREF(chunk);
        return ok;
    }

    PyObject* file_;
    WithoutGil& gil_;
    std::string pending_;
    std::size_t at_ = 0;
    bool failed_ = false;
};

// What a read gave besides the table.
struct Reading {
    std::vector<std::int64_t> lines;
    bool dated = false;
    std::vector<std::int64_t> dates;
    std::vector<std::string> warnings;
    std::string dialect;
    std::string problem;        // the file refused as a whole, or reading that failed
    bool python_error = false;  // a read or a signal raised: the Python error is set
    bool out_of_memory = false;
};

// Every row of the history into table and read, up to the first refused
// one if so asked. Without the GIL.
void read_rows(HistoryReader& history, bool stop_at_refusal, WithoutGil& gil, Table& table,
               Reading& read) {
    read.dated = history.header().date.has_value();
    quorin_history::Row row;
    while (history.next(row)) {
        read.lines.push_back(static_cast<std::int64_t>(row.record->line));
        if (read.dated) {
            read.dates.push_back(row.has_date ? nanoseconds(row.date) : no_date);
        }
        if (row.kind == quorin_history::RowKind::refused) {
            table.add_refused(std::move(row.why));
            if (stop_at_refusal) {
                break;
            }
        } else {
            table.add(row.measurement, row.report);
        }
        if (!row.warning.empty()) {
            read.warnings.push_back(row.warning);
        }
        if (table.size() % rows_between_signal_checks == 0 && !gil.signals_ok()) {
            read.python_error = true;
            return;
        }
    }
    read.dialect = history.dialect().describe();
}

// A str keyword's text into 'to'; false with a Python error set.
bool text_option(PyObject* value, std::optional<std::string>& to) {
    if (value == Py_None) {
        return true;
    }
    Py_ssize_t length = 0;
    const char* text = PyUnicode_AsUTF8AndSize(value, &length);
    if (text == nullptr) {
        return false;
    }
    to = std::string(text, static_cast<std::size_t>(length));
    return true;
}

// The hydration for rows without their own, by the rows' own rules;
// false with a Python error set.
bool hydration_option(PyObject* value, ReadOptions& options) {
    KeptTexts kept;
    quorin_report::Request rule;
    rule.naming = quorin_report::Naming::python;
    rule.decimal_comma = true;
    const auto at = static_cast<std::size_t>(quorin_report::Field::hydration_pct);
    const quorin_python::Read given = read_value(value, rule.values[at], kept);
    if (given != quorin_python::Read::value) {
        return given == quorin_python::Read::absent;
    }
    double x = 0.0;
    quorin_report::Refusal refusal;
    if (!quorin_report::read_input(rule, quorin_report::Field::hydration_pct, x, refusal)) {
        PyErr_SetString(PyExc_ValueError, refusal.message.c_str());
        return false;
    }
    options.hydration_pct = x;
    return true;
}

PyObject* text_list(const std::vector<std::string>& texts) {
    PyObject* list = PyList_New(static_cast<Py_ssize_t>(texts.size()));
    for (std::size_t i = 0; list != nullptr && i < texts.size(); ++i) {
        PyObject* text = PyUnicode_DecodeUTF8(texts[i].data(),
                                              static_cast<Py_ssize_t>(texts[i].size()), "replace");
        if (text == nullptr) {
            Py_DECREF(list);
            return nullptr;
        }
        PyList_SET_ITEM(list, static_cast<Py_ssize_t>(i), text);
    }
    return list;
}

bool put(PyObject* dict, const char* key, PyObject* value) {
    if (value == nullptr) {
        return false;
    }
    const int failed = PyDict_SetItemString(dict, key, value);
    Py_DECREF(value);
    return failed == 0;
}

}  // namespace

PyObject* read_history(PyObject*, PyObject* args) {
    PyObject* source = nullptr;
    PyObject* profile[4] = {};
    PyObject* weight_unit = nullptr;
    PyObject* delimiter = nullptr;
    PyObject* hydration = nullptr;
    int stop_at_refusal = 0;
    if (!PyArg_ParseTuple(args, "OOOOOOOOp:read_history", &source, &profile[0], &profile[1],
                          &profile[2], &profile[3], &weight_unit, &delimiter, &hydration,
                          &stop_at_refusal)) {
        return nullptr;
    }
    ReadOptions options;
    // Messages name the profile as the keywords of read_history.
    options.profile_names[0] = "sex=";
    options.profile_names[1] = "age=";
    options.profile_names[2] = "height_cm=";
    options.birth_date_name = "birth_date=";
    std::optional<std::string> unit;
    std::optional<std::string> delimiter_text;
    if (!text_option(profile[0], options.profile.sex) ||
        !text_option(profile[1], options.profile.age) ||
        !text_option(profile[2], options.profile.height_cm) ||
        !text_option(profile[3], options.profile.birth_date) || !text_option(weight_unit, unit) ||
        !text_option(delimiter, delimiter_text) || !hydration_option(hydration, options)) {
        return nullptr;
    }
    if (unit) {
        options.weight_unit =
            *unit == "lb" ? quorin_history::WeightUnit::lb : quorin_history::WeightUnit::kg;
    }
    if (delimiter_text) {
        options.delimiter = delimiter_text->empty() ? ',' : delimiter_text->front();
    }

    // Bytes in memory are read in place; anything else is a file object.
    const bool in_memory = PyObject_CheckBuffer(source) != 0;
    Py_buffer view{};
    if (in_memory && PyObject_GetBuffer(source, &view, PyBUF_SIMPLE) != 0) {
        return nullptr;
    }
    Table table(true);
    Reading read;
    {
        WithoutGil gil;
        FileSource file(source, gil);
        std::unique_ptr<HistoryReader> history;
        try {
            if (in_memory) {
                history = std::make_unique<HistoryReader>(
                    std::string_view(static_cast<const char*>(view.buf),
                                     static_cast<std::size_t>(view.len)),
                    options);
            } else {
                history = std::make_unique<HistoryReader>(
                    [&file](char* into, std::size_t room) { return file.read(into, room); },
                    options);
            }
            read_rows(*history, stop_at_refusal != 0, gil, table, read);
        } catch (const quorin_history::FileError& error) {
            read.problem = error.what();
        } catch (const quorin_history::CsvReadError& error) {
            read.python_error = file.failed();
            read.problem = "line " + std::to_string(history ? history->csv().line() : 1) + ": " +
                           error.what() + "; reading stopped";
        } catch (const std::bad_alloc&) {
            read.out_of_memory = true;
        }
    }
    if (in_memory) {
        PyBuffer_Release(&view);
    }
    if (read.python_error) {
        return nullptr;
    }
    if (read.out_of_memory) {
        return PyErr_NoMemory();
    }
    if (!read.problem.empty()) {
        // For the caller to raise, naming the source.
        PyObject* out = PyDict_New();
        if (out != nullptr &&
            !put(out, "problem",
                 PyUnicode_DecodeUTF8(read.problem.data(),
                                      static_cast<Py_ssize_t>(read.problem.size()), "replace"))) {
            Py_CLEAR(out);
        }
        return out;
    }
    PyObject* out = table.to_python();
    const bool ok =
        out != nullptr && put(out, "line", owning_array(std::move(read.lines))) &&
        put(out, "date",
            read.dated ? owning_array(std::move(read.dates)) : (Py_INCREF(Py_None), Py_None)) &&
        put(out, "warnings", text_list(read.warnings)) &&
        put(out, "dialect", PyUnicode_FromString(read.dialect.c_str()));
    if (!ok) {
        Py_XDECREF(out);
        return nullptr;
    }
    return out;
}

}  // namespace quorin_python
